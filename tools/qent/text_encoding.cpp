/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, with UTF-16 as the step between the
 * other two. The UTF-8 and surrogate arithmetic is done here, while the platform layer does the
 * code page part. Malformed UTF-8 or a lone surrogate does not stop a conversion: U+FFFD takes its
 * place and decoding goes on.
 */
#include "text_encoding.h"

#include <cstdint>

#include "platform/platform.h"

namespace qent::cli {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The lead byte's high bits tell the length and each later byte carries six bits: 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string wide;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // Length 0 marks a byte that cannot start a character, such as a stray continuation byte.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        uint32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // The length test comes first, so a sequence cut off by the end of the text is never read
        // past it.
        bool valid = length != 0 && at + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused.
        if (valid && (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) valid = false;
        if (!valid) {
            wide += kReplacement;
            // Moves on by one byte only, so that a good character right after a bad byte is still
            // found; C0 80 gives two U+FFFD.
            ++at;
            continue;
        }
        // Beyond 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which splits
        // into D83D and DE00.
        if (code >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(code);
        }
        at += length;
    }
    return wide;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string utf8;
    for (size_t at = 0; at < text.size(); ++at) {
        uint32_t code = text[at];
        // Joins a high surrogate with the low one after it and steps over both; either half alone
        // falls to the next branch.
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
            text[at + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++at] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = kReplacement;
        AppendUtf8(utf8, code);
    }
    return utf8;
}

std::string Utf8ToAnsi(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return platform::WideToAnsi(wide.c_str());
}

std::string AnsiToUtf8(std::string_view text) {
    // MultiByteToWide fails on a length of 0, so empty text is answered here.
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    // The first call, without a buffer, only measures; the second fills a string of exactly that
    // size. A measure of 0 gives an empty result.
    const int units = platform::MultiByteToWide(platform::kAnsiCodePage, text.data(), length, nullptr, 0);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (units > 0) platform::MultiByteToWide(platform::kAnsiCodePage, text.data(), length, wide.data(), units);
    return Utf16ToUtf8(wide);
}

}  // namespace qent::cli
