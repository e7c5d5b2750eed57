#include <cstdint>

#include "text/text.h"

namespace qent::text {

std::u16string Utf8ToUtf16(std::string_view bytes) {
    constexpr char16_t kReplacement = 0xFFFD;
    std::u16string out;
    out.reserve(bytes.size());
    const size_t end = bytes.size();
    size_t at = 0;
    auto continuation = [&](size_t where) -> int {
        const unsigned char byte = static_cast<unsigned char>(bytes[where]);
        return (byte & 0xC0) == 0x80 ? (byte & 0x3F) : -1;
    };
    while (at < end) {
        const unsigned char lead = static_cast<unsigned char>(bytes[at++]);
        if (lead < 0x80) {
            out += lead;
            continue;
        }
        const size_t following = (lead >= 0xC2 && lead <= 0xDF)   ? 1
                                 : (lead >= 0xE0 && lead <= 0xEF) ? 2
                                 : (lead >= 0xF0 && lead <= 0xF4) ? 3
                                                                  : 0;
        if (following == 0) {
            out += kReplacement;
            continue;
        }
        if (at + following > end) {
            out += kReplacement;
            at = end;
            continue;
        }
        uint32_t code = lead & (0x3F >> following);
        bool valid = true;
        for (size_t k = 0; k < following && valid; ++k) {
            const int bits = continuation(at);
            if (bits < 0) {
                valid = false;
                break;
            }
            const uint32_t next = (code << 6) | static_cast<uint32_t>(bits);
            const size_t left = following - k - 1;  // continuation bytes still to come
            // Above U+10FFFF is seen one byte before the end; the byte that shows it is not taken.
            if (left == 1 && following == 3 && next >= (0x110000 >> 6)) {
                valid = false;
                break;
            }
            code = next;
            ++at;
            // Overlong forms and surrogates are seen as soon as their first continuation byte is in.
            if (k == 0 && following == 3 && code < 0x10) valid = false;
            if (k == 0 && following == 2 && (code < 0x20 || (code >= (0xD800 >> 6) && code <= (0xDFFF >> 6))))
                valid = false;
        }
        if (!valid) {
            out += kReplacement;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        uint32_t code = text[at];
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
            text[at + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++at] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // a lone surrogate is no character
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

}  // namespace qent::text
