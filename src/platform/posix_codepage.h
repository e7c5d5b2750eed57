// The code pages of the Linux build: which one is the ANSI code page, conversion of its text to
// UTF-16 and back as Windows converts it, and paths in it turned into the file system's UTF-8.
#ifndef QENT_PLATFORM_POSIX_CODEPAGE_H
#define QENT_PLATFORM_POSIX_CODEPAGE_H

#include <string>

namespace qent::platform {

// An ANSI path with backslashes as separators, as the Linux file system names it.
std::string NativePath(const std::string& path);

}  // namespace qent::platform

#endif
