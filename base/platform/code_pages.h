// The seam's code-page service, which platform.h includes and which a module may also include
// alone: conversion between narrow text in an ANSI code page and the UTF-16 of the host's calls.
#ifndef QENT_PLATFORM_CODE_PAGES_H
#define QENT_PLATFORM_CODE_PAGES_H

#include <string>
#include <vector>

namespace qent::platform {

// Code-page selectors as MultiByteToWideChar takes them.
constexpr unsigned kAnsiCodePage = 0;        // the system's ANSI code page
constexpr unsigned kThreadAnsiCodePage = 3;  // the calling thread's ANSI code page

// The number of the system's ANSI code page (932, 1252, 65001, ...).
unsigned AnsiCodePage();

// As MultiByteToWideChar with flags 0: converts `length` bytes of `text` (-1: through its
// terminating zero, which is converted too) from `codePage`; invalid bytes are replaced. With a
// null `out` it only measures. Returns the number of UTF-16 units, 0 on failure.
int MultiByteToWide(unsigned codePage, const char* text, int length, char16_t* out, int outCapacity);

// Zero-terminated UTF-16 to narrow text in the system's ANSI code page; a character the code page
// lacks becomes '?'. A null pointer gives empty text.
std::string WideToAnsi(const char16_t* text);

// Whether this build converts text of the code page numbered `codePage`, and the ANSI code pages
// it does convert, in increasing order: on Windows those of its ANSI code pages that the system
// has, on Linux 932, 1252 and 65001.
bool IsSupportedCodePage(unsigned codePage);
std::vector<unsigned> SupportedCodePages();

}  // namespace qent::platform

#endif
