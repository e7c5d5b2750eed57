/*
 * Turns ANSI code page bytes into UTF-16 and back, and ANSI paths into UTF-8. Decode picks the
 * decoder for the code page and hands each UTF-16 unit to a callback, so the same decoders serve
 * MultiByteToWide, which counts or stores, and AnsiToWide, which appends. UTF-8 and the
 * single-byte table are worked out here; iconv is asked only about Shift-JIS characters outside
 * ASCII and half-width katakana. The code page comes from the environment through AnsiCodePage,
 * and the iconv handles are thread-local, so calls share no conversion state across threads.
 */
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/posix_codepage.h"
#include "text/text.h"

namespace qent::platform {

namespace {

constexpr char16_t kKatakanaMiddleDot = 0x30FB;  // what Windows gives for a broken Shift-JIS pair
constexpr char16_t kReplacement = 0xFFFD;

// Code page 1252 between 0x80 and 0x9F; the five unassigned bytes map to themselves, as on Windows.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first variable that is set and not empty wins: with LC_ALL empty and LANG at ja_JP.UTF-8 the
// result is the value of LANG. It is never null.
const char* LocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

// One converter per thread and direction; glibc's CP932 is Windows' code page 932 for the pairs.
class Converter {
public:
    // A failed iconv_open leaves -1 in the handle; the object still exists, and Convert then
    // answers -1 each time, which the callers turn into their replacement character.
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    }
    // A copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` whole into at most `capacity` bytes of `out`; the number of bytes, or -1.
    int Convert(const char* in, size_t inBytes, char* out, size_t capacity) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) return -1;
        // Puts the converter back into its initial state, so that a conversion that failed midway
        // leaves nothing behind for this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in);
        char* target = out;
        size_t outLeft = capacity;
        // iconv moves the pointers and lowers both counts as it goes, so what is missing from
        // outLeft is what was written. A positive return value is no failure, only -1 is.
        if (iconv(handle_, &source, &inBytes, &target, &outLeft) == static_cast<size_t>(-1) || inBytes != 0) return -1;
        return static_cast<int>(capacity - outLeft);
    }

private:
    iconv_t handle_;
};

// One pair must give exactly one UTF-16 unit, two bytes; any other result becomes the middle dot.
// Naming UTF-16LE fixes the byte order and keeps a byte order mark out: 82 A0 comes back as 42 30,
// put together as 0x3042.
char16_t DecodeShiftJisPair(unsigned char lead, unsigned char trail) {
    thread_local Converter fromShiftJis("UTF-16LE", "CP932");
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[4];
    if (fromShiftJis.Convert(pair, 2, out, sizeof out) != 2) return kKatakanaMiddleDot;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

template <typename Emit>
void DecodeShiftJis(const unsigned char* bytes, size_t length, Emit emit) {
    for (size_t at = 0; at < length; ++at) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            emit(byte);
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            // Half-width katakana lie in the same order in both encodings: A1 gives FF61 and DF
            // gives FF9F.
            emit(static_cast<char16_t>(0xFF61 + (byte - 0xA1)));
        } else if (text::IsLeadByte(932, byte)) {
            // A lead byte at the end or before a zero stands alone. The zero is not consumed, so
            // the next round still emits it as the terminator.
            if (at + 1 == length || bytes[at + 1] == 0) {
                emit(kKatakanaMiddleDot);
                continue;
            }
            // The trail byte is consumed even when it is invalid, so a broken pair gives one
            // middle dot, not two characters.
            const unsigned char trail = bytes[++at];
            const bool validTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
            emit(validTrail ? DecodeShiftJisPair(byte, trail) : kKatakanaMiddleDot);
        } else if (byte == 0x80) {
            emit(0x0080);
        } else {  // A0, FD, FE, FF: the private-use characters Windows gives them
            emit(static_cast<char16_t>(byte == 0xA0 ? 0xF8F0 : 0xF8F1 + (byte - 0xFD)));
        }
    }
}

template <typename Emit>
void DecodeUtf8(const unsigned char* bytes, size_t length, Emit emit) {
    for (size_t at = 0; at < length;) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            emit(lead);
            ++at;
            continue;
        }
        // Number of continuation bytes the lead announces: E3 gives 2. A stray continuation byte
        // or a lead from F8 up gives 0 and is replaced, as is a sequence cut off by the end of the
        // input.
        const size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
        if (extra == 0 || at + extra >= length) {
            emit(kReplacement);
            ++at;
            continue;
        }
        // The mask keeps the payload bits of the lead: 1F, 0F or 07 for one, two or three further
        // bytes. E3 81 82 starts with 3, becomes C1 and then 0x3042.
        uint32_t code = lead & (0x3F >> extra);
        bool valid = true;
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[at + k] & 0xC0) != 0x80) { valid = false; break; }
            code = (code << 6) | (bytes[at + k] & 0x3F);
        }
        // The smallest code that needs each length, indexed by `extra`; it rejects overlong forms
        // such as C0 80, which would otherwise decode to zero.
        const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            emit(kReplacement);
            // Only the lead is skipped, so that good text behind it survives: E3 41 42 gives
            // U+FFFD, A, B.
            ++at;
            continue;
        }
        at += extra + 1;
        if (code >= 0x10000) {
            // Split into a surrogate pair: U+1F600 leaves F600, which gives D83D and DE00.
            code -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (code >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(code));
        }
    }
}

// Every code page other than 932 and 65001 is read as 1252, where the bytes outside 80 to 9F equal
// their code points.
template <typename Emit>
void Decode(unsigned codePage, const unsigned char* bytes, size_t length, Emit emit) {
    if (codePage == 932) return DecodeShiftJis(bytes, length, emit);
    if (codePage == 65001) return DecodeUtf8(bytes, length, emit);
    for (size_t at = 0; at < length; ++at) {
        const unsigned char byte = bytes[at];
        emit(byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte));
    }
}

// Expects a code point up to 0x10FFFF that is no surrogate, which WideToUtf8 sees to. U+20AC
// becomes E2 82 AC.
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

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(const std::u16string& wide) {
    std::string out;
    for (size_t at = 0; at < wide.size(); ++at) {
        uint32_t code = wide[at];
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[++at] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// The reverse of the table in Decode, found by searching it: 0x20AC sits at index 0 and gives byte
// 80. A unit found nowhere becomes '?'.
char EncodeCp1252(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == unit) return static_cast<char>(0x80 + k);
    return '?';
}

// Works on one unit at a time, so the two halves of a surrogate pair fail separately and give two
// question marks.
void EncodeShiftJis(std::string& out, char16_t unit) {
    if (unit < 0x80) {
        out += static_cast<char>(unit);
        return;
    }
    if (unit >= 0xFF61 && unit <= 0xFF9F) {
        out += static_cast<char>(0xA1 + (unit - 0xFF61));
        return;
    }
    thread_local Converter toShiftJis("CP932", "UTF-16LE");
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char encoded[4];
    const int length = toShiftJis.Convert(in, 2, encoded, sizeof encoded);
    if (length <= 0) {
        out += '?';
        return;
    }
    out.append(encoded, static_cast<size_t>(length));
}

std::u16string AnsiToWide(const std::string& text) {
    std::u16string wide;
    // No decoder emits more units than it reads bytes, so this room is enough.
    wide.reserve(text.size());
    Decode(AnsiCodePage(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
           [&](char16_t unit) { wide += unit; });
    return wide;
}

}  // namespace

// A number in QENT_ACP comes first; text that strtoul reads as 0 is ignored. Otherwise the
// language decides, not the locale's encoding: ja_JP.UTF-8 still gives 932. The environment is
// read anew on each call.
unsigned AnsiCodePage() {
    if (const char* forced = std::getenv("QENT_ACP"); forced != nullptr && forced[0] != '\0') {
        const unsigned long number = std::strtoul(forced, nullptr, 10);
        if (number != 0) return static_cast<unsigned>(number);
    }
    return StartsWith(LocaleName(), "ja") ? 932 : 1252;
}

int MultiByteToWide(unsigned codePage, const char* text, int length, char16_t* out, int outCapacity) {
    if (text == nullptr || length == 0 || length < -1 || outCapacity < 0) return 0;
    if (codePage == kAnsiCodePage || codePage == kThreadAnsiCodePage) codePage = AnsiCodePage();
    const size_t bytes = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    int count = 0;
    bool overflow = false;
    Decode(codePage, reinterpret_cast<const unsigned char*>(text), bytes, [&](char16_t unit) {
        if (out != nullptr && outCapacity != 0) {
            // Once full, count stays at the capacity and later units are dropped. The call then
            // returns 0, although the units that fitted are already in `out`.
            if (count >= outCapacity) {
                overflow = true;
                return;
            }
            out[count] = unit;
        }
        ++count;
    });
    return overflow ? 0 : count;
}

std::string WideToAnsi(const char16_t* text) {
    std::string narrow;
    if (text == nullptr) return narrow;
    const unsigned codePage = AnsiCodePage();
    std::u16string wide(text);
    // UTF-8 needs the whole string, because a surrogate pair must be joined before it is encoded;
    // the loop below sees single units.
    if (codePage == 65001) return WideToUtf8(wide);
    for (char16_t unit : wide) {
        if (codePage == 932)
            EncodeShiftJis(narrow, unit);
        else
            narrow += EncodeCp1252(unit);
    }
    return narrow;
}

// Separators are replaced in UTF-16, not in the bytes: in Shift-JIS 5C can be a trail byte, as in
// 95 5C, and replacing it there would destroy the character.
std::string NativePath(const std::string& path) {
    std::u16string wide = AnsiToWide(path);
    for (char16_t& unit : wide)
        if (unit == u'\\') unit = u'/';
    return WideToUtf8(wide);
}

}  // namespace qent::platform
