// What a ProfileFile of the Windows build keeps from its first read: whether the path may be
// handed to the platform's call.
#ifndef QENT_PLATFORM_WIN32_INI_STATE_H
#define QENT_PLATFORM_WIN32_INI_STATE_H

#include "platform/platform.h"

namespace qent::platform {

struct ProfileFile::Parsed {
    bool readable;
};

}  // namespace qent::platform

#endif
