#include "common/text_encoding.h"

#include "platform/platform.h"
#include "text/text.h"

namespace qent::cli {

namespace {

// Narrow text of `codePage` in UTF-16, through the platform, which replaces invalid bytes.
std::u16string Decode(unsigned codePage, std::string_view text) {
    if (text.empty()) return std::u16string();
    const int length = static_cast<int>(text.size());
    const int units = platform::MultiByteToWide(codePage, text.data(), length, nullptr, 0);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (units > 0) platform::MultiByteToWide(codePage, text.data(), length, wide.data(), units);
    return wide;
}

constexpr unsigned kUtf8 = 65001;

// Every ANSI code page reads the bytes below 0x80 as ASCII, as UTF-8 does: such text is the same
// in both, and needs no trip through UTF-16 (the names of a node list's every line pass here).
bool IsAscii(std::string_view text) {
    for (const char byte : text)
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    return true;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    return Decode(kUtf8, text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return text::Utf16ToUtf8(text);
}

std::string Utf8ToAnsi(std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    return platform::WideToAnsi(Decode(kUtf8, text).c_str());
}

std::string AnsiToUtf8(std::string_view text) {
    return CodePageToUtf8(platform::kAnsiCodePage, text);
}

std::string CodePageToUtf8(unsigned codePage, std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    return text::Utf16ToUtf8(Decode(codePage, text));
}

}  // namespace qent::cli
