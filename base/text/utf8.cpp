#include <cstdint>

#include "text/text.h"

namespace qent::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// How many continuation bytes follow a lead byte; 0 for a byte that starts no sequence.
size_t ContinuationCount(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// Whether `code`, the bits of a sequence of `following` continuation bytes taken as far as its
// first, can still become a character: overlong forms and surrogates show there.
bool FirstContinuationFits(uint32_t code, size_t following) {
    if (following == 3) return code >= 0x10;
    if (following == 2) return code >= 0x20 && (code < (0xD800 >> 6) || code > (0xDFFF >> 6));
    return true;
}

// Decodes the sequence whose lead byte came just before `at`, which moves past every byte taken:
// the character, or nothing where the sequence breaks. The byte that shows the break is not
// taken, so it is read afresh; above U+10FFFF shows one byte before the end.
bool DecodeSequence(std::string_view bytes, size_t& at, unsigned char lead, size_t following, uint32_t& code) {
    code = lead & (0x3F >> following);
    for (size_t k = 0; k < following; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if ((byte & 0xC0) != 0x80) return false;
        const uint32_t next = (code << 6) | (byte & 0x3Fu);
        if (following == 3 && k == 1 && next >= (0x110000 >> 6)) return false;
        code = next;
        ++at;
        if (k == 0 && !FirstContinuationFits(code, following)) return false;
    }
    return true;
}

void AppendUtf16(std::u16string& out, uint32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at++]);
        if (lead < 0x80) {
            out += lead;
            continue;
        }
        const size_t following = ContinuationCount(lead);
        uint32_t code = 0;
        if (following != 0 && at + following > bytes.size()) {
            at = bytes.size();  // cut short by the end: the rest goes with it
            out += kReplacement;
        } else if (following == 0 || !DecodeSequence(bytes, at, lead, following, code)) {
            out += kReplacement;
        } else {
            AppendUtf16(out, code);
        }
    }
    return out;
}

size_t EncodeUtf8(uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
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
        char bytes[4];
        utf8.append(bytes, EncodeUtf8(code, bytes));
    }
    return utf8;
}

}  // namespace qent::text
