// Replacing the whole content of a held file so that a failure leaves the old content in place.
#ifndef QENT_SETTINGS_HELD_FILE_REWRITE_H
#define QENT_SETTINGS_HELD_FILE_REWRITE_H

#include <string_view>

#include "platform/platform.h"

namespace qent {

// Makes `file`, whose content is `oldBytes`, hold exactly `newBytes`. On false the file holds
// `oldBytes` again, byte for byte, as far as the disk lets the old bytes be written back.
bool RewriteHeldFile(platform::HeldFile& file, std::string_view oldBytes, std::string_view newBytes);

}  // namespace qent

#endif
