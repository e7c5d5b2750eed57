#include "text/text.h"

namespace qent::text {

bool IsLeadByte(unsigned codePage, unsigned char byte) {
    switch (codePage) {
        case 932:  // Shift-JIS
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:  // GBK
        case 949:  // Unified Hangul
        case 950:  // Big5
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

size_t FindCharacterwise(std::string_view text, std::string_view needle, unsigned codePage) {
    if (needle.empty()) return 0;
    for (size_t at = 0; at + needle.size() <= text.size();) {
        if (text.compare(at, needle.size(), needle) == 0) return at;
        // A lead byte at the very end, or before a NUL, is a character of its own.
        const bool pair =
            IsLeadByte(codePage, static_cast<unsigned char>(text[at])) && at + 1 < text.size() && text[at + 1] != '\0';
        at += pair ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace qent::text
