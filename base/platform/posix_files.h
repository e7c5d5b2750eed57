// Files of the Linux build named as the file system names them (UTF-8, slashes), for the few
// paths that come from the environment rather than from the engineering tool.
#ifndef QENT_PLATFORM_POSIX_FILES_H
#define QENT_PLATFORM_POSIX_FILES_H

#include <optional>
#include <string>

namespace qent::platform {

// The whole content of the file at `nativePath`; nothing when it cannot be opened or read.
std::optional<std::string> ReadNativeFile(const std::string& nativePath);

}  // namespace qent::platform

#endif
