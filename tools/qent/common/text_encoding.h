// The encodings qent meets: UTF-8 on its command line and output, UTF-16 at the hook, narrow text
// in the ANSI code page at the library's other exports.
#ifndef QENT_CLI_TEXT_ENCODING_H
#define QENT_CLI_TEXT_ENCODING_H

#include <string>
#include <string_view>

namespace qent::cli {

// Invalid UTF-8 bytes and unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The ANSI code page's narrow text, as the library takes and gives it; a character the code page
// lacks becomes '?'.
std::string Utf8ToAnsi(std::string_view text);
std::string AnsiToUtf8(std::string_view text);

// Narrow text of `codePage` (a number, or a selector such as the ANSI code page's) in UTF-8;
// bytes that are not valid in it are replaced, as the host's conversion replaces them.
std::string CodePageToUtf8(unsigned codePage, std::string_view text);

}  // namespace qent::cli

#endif
