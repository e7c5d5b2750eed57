#include "run/name_text.h"

#include <string>

#include "text/text.h"

namespace qent {

namespace {

bool Within(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The trail bytes of each double-byte code page, as its table has them.
bool IsTrailByte(unsigned codePage, unsigned char byte) {
    switch (codePage) {
        case 932:
            return Within(byte, 0x40, 0x7E) || Within(byte, 0x80, 0xFC);
        case 936:
            return Within(byte, 0x40, 0x7E) || Within(byte, 0x80, 0xFE);
        case 949:
            return Within(byte, 0x41, 0x5A) || Within(byte, 0x61, 0x7A) || Within(byte, 0x81, 0xFE);
        case 950:
            return Within(byte, 0x40, 0x7E) || Within(byte, 0xA1, 0xFE);
        default:
            return true;
    }
}

// The decoder gives U+FFFD for every broken sequence; one that the name itself holds is text.
bool IsUtf8(std::string_view name) {
    size_t replaced = 0;
    for (const char16_t unit : text::Utf8ToUtf16(name)) replaced += unit == u'\uFFFD' ? 1 : 0;
    size_t written = 0;
    for (size_t at = name.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = name.find("\xEF\xBF\xBD", at + 3))
        ++written;
    return replaced == written;
}

}  // namespace

bool IsTextOfCodePage(std::string_view name, unsigned codePage) {
    if (codePage == 65001) return IsUtf8(name);
    for (size_t at = 0; at < name.size(); ++at) {
        if (!text::IsLeadByte(codePage, static_cast<unsigned char>(name[at]))) continue;
        if (at + 1 == name.size() || !IsTrailByte(codePage, static_cast<unsigned char>(name[at + 1]))) return false;
        ++at;
    }
    return true;
}

}  // namespace qent
