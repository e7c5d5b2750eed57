// The code pages of the Linux build: which one is the ANSI code page, conversion of its text to
// UTF-16 and back as Windows converts it, and paths in it turned into the file system's UTF-8.
#ifndef QENT_PLATFORM_POSIX_CODEPAGE_H
#define QENT_PLATFORM_POSIX_CODEPAGE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qent::platform {

// The code pages that this build converts, and whether `codePage` (a number, not a selector) is
// one of them.
inline constexpr unsigned kSupportedCodePages[] = {932, 1252, 65001};
bool IsSupportedCodePage(unsigned codePage);

// `bytes` in `codePage` as UTF-16, as MultiByteToWideChar with flags 0 gives it: invalid bytes are
// replaced, never an error. A code page that is not supported gives empty text.
std::u16string DecodeCodePage(unsigned codePage, std::string_view bytes);

// Appends `text` in `codePage` to `out` as WideCharToMultiByte with WC_NO_BEST_FIT_CHARS writes it:
// a character the code page lacks becomes '?'. Only whole characters are written: at the first one
// that would take `out` beyond `limit` bytes it stops and returns false.
bool EncodeCodePage(unsigned codePage, std::u16string_view text, std::string& out, size_t limit = std::string::npos);

// An ANSI path with backslashes as separators, as the Linux file system names it.
std::string NativePath(const std::string& path);

}  // namespace qent::platform

#endif
