#include "common/printable_text.h"

namespace qent::cli {

namespace {

// The length of the well-formed UTF-8 sequence that starts `text`; 0 when none does. The second
// byte's range rules out overlong forms, surrogates and what lies above U+10FFFF.
size_t SequenceLength(std::string_view text) {
    const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = byte(0);
    unsigned low = 0x80, high = 0xBF;
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    return length;
}

void AppendEscape(std::string& shown, unsigned value) {
    constexpr const char* kDigits = "0123456789abcdef";
    shown += "\\x";
    shown += kDigits[(value >> 4) & 0xF];
    shown += kDigits[value & 0xF];
}

}  // namespace

std::string PrintableText(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead >= 0x20 && lead < 0x7F) {
            shown += utf8[at++];
            continue;
        }
        const size_t length = lead < 0x80 ? 0 : SequenceLength(utf8.substr(at));
        if (length == 0) {
            AppendEscape(shown, lead);  // C0, DEL, or a byte that is no text
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(utf8[at + 1]);
        if (lead == 0xC2 && second < 0xA0)
            AppendEscape(shown, second);  // U+0080-U+009F: the code point is the second byte
        else
            shown.append(utf8.substr(at, length));
        at += length;
    }
    return shown;
}

}  // namespace qent::cli
