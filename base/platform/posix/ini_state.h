// What a ProfileFile of the Linux build keeps from its first read: the file, parsed.
#ifndef QENT_PLATFORM_POSIX_INI_STATE_H
#define QENT_PLATFORM_POSIX_INI_STATE_H

#include "ini_reads.h"
#include "platform/platform.h"

namespace qent::platform {

struct ProfileFile::Parsed {
    ParsedProfile profile;
};

}  // namespace qent::platform

#endif
