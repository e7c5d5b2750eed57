// The code pages of the Linux build: conversion of their text to UTF-16 and back as Windows
// converts it.
#ifndef QENT_PLATFORM_POSIX_CODEPAGES_H
#define QENT_PLATFORM_POSIX_CODEPAGES_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qent::platform {

// `bytes` in `codePage` as UTF-16, as MultiByteToWideChar with flags 0 gives it: invalid bytes are
// replaced, never an error. A code page that is not supported gives empty text.
std::u16string DecodeCodePage(unsigned codePage, std::string_view bytes);

// Appends `text` in `codePage` to `out` as WideCharToMultiByte with WC_NO_BEST_FIT_CHARS writes it:
// a character the code page lacks becomes '?'. Only whole characters are written: at the first one
// that would take `out` beyond `limit` bytes it stops and returns false.
bool EncodeCodePage(unsigned codePage, std::u16string_view text, std::string& out, size_t limit = std::string::npos);

}  // namespace qent::platform

#endif
