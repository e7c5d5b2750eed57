#include "codepages.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "native_files.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent::platform {

namespace {

constexpr unsigned kSupportedCodePages[] = {932, 1252, 65001};
constexpr char16_t kKatakanaMiddleDot = 0x30FB;  // what Windows gives for a broken Shift-JIS pair
constexpr char kDefaultCharacter = '?';

// Code page 1252 between 0x80 and 0x9F; the five unassigned bytes map to themselves, as on Windows.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters that glibc's CP932 also writes as bytes, for the sake of older Shift-JIS tables, but
// that Windows' code page 932 lacks.
constexpr char16_t kNotInWindows932[] = {0x00A2, 0x00A3, 0x00A5, 0x00AC, 0x2014, 0x2016, 0x203E, 0x2212, 0x301C};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The locale as setlocale would pick it: LC_ALL, then LC_CTYPE, then LANG.
std::string_view LocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// The number that QENT_ACP gives, as strtoul reads it; 0 when it gives none. Every path that is
// opened asks for the code page, so the plain decimal number that the variable holds is read
// here without the C library's general reader.
unsigned long ForcedCodePage(const char* forced) {
    unsigned long number = 0;
    const char* at = forced;
    for (; *at >= '0' && *at <= '9' && at - forced < 9; ++at) number = number * 10 + static_cast<unsigned>(*at - '0');
    return *at == '\0' ? number : std::strtoul(forced, nullptr, 10);
}

// One converter per thread and direction; glibc's CP932 agrees with Windows on every double-byte
// pair (checked against Wine for all of them), and on all but kNotInWindows932 the other way.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` whole into at most `capacity` bytes of `out`; the number of bytes, or -1.
    int Convert(const char* in, size_t inBytes, char* out, size_t capacity) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) return -1;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in);
        char* target = out;
        size_t outLeft = capacity;
        if (iconv(handle_, &source, &inBytes, &target, &outLeft) == static_cast<size_t>(-1) || inBytes != 0) return -1;
        return static_cast<int>(capacity - outLeft);
    }

private:
    iconv_t handle_;
};

char16_t DecodeShiftJisPair(unsigned char lead, unsigned char trail) {
    thread_local Converter fromShiftJis("UTF-16LE", "CP932");
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[4];
    if (fromShiftJis.Convert(pair, 2, out, sizeof out) != 2) return kKatakanaMiddleDot;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

void DecodeShiftJis(std::string_view bytes, std::u16string& out) {
    for (size_t at = 0; at < bytes.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            out += byte;
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            out += static_cast<char16_t>(0xFF61 + (byte - 0xA1));
        } else if (text::IsLeadByte(932, byte)) {
            // A lead byte at the end or before a NUL stands alone; any other second byte is taken
            // with it, even one that cannot end a pair.
            if (at + 1 == bytes.size() || bytes[at + 1] == '\0') {
                out += kKatakanaMiddleDot;
                continue;
            }
            const unsigned char trail = static_cast<unsigned char>(bytes[++at]);
            const bool validTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
            out += validTrail ? DecodeShiftJisPair(byte, trail) : kKatakanaMiddleDot;
        } else if (byte == 0x80) {
            out += char16_t{0x0080};
        } else {  // A0, FD, FE, FF: the private-use characters Windows gives them
            out += static_cast<char16_t>(byte == 0xA0 ? 0xF8F0 : 0xF8F1 + (byte - 0xFD));
        }
    }
}

// A character in a code page: at most four bytes.
struct Encoded {
    char bytes[4];
    size_t length;
};

constexpr Encoded kDefaultEncoded{{kDefaultCharacter}, 1};

Encoded Single(unsigned byte) {
    return {{static_cast<char>(byte)}, 1};
}

Encoded EncodeCp1252Character(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return Single(unit);
    for (unsigned k = 0; k < 32; ++k)
        if (kCp1252High[k] == unit) return Single(0x80 + k);
    return kDefaultEncoded;
}

Encoded EncodeShiftJisCharacter(char16_t unit) {
    if (unit < 0x80) return Single(unit);
    if (unit >= 0xFF61 && unit <= 0xFF9F) return Single(0xA1 + (unit - 0xFF61));
    // The single bytes that Windows reads as U+0080 and private-use characters go back as they came.
    if (unit == 0x0080) return Single(0x80);
    if (unit == 0xF8F0) return Single(0xA0);
    if (unit >= 0xF8F1 && unit <= 0xF8F3) return Single(0xFD + (unit - 0xF8F1));
    for (char16_t missing : kNotInWindows932)
        if (unit == missing) return kDefaultEncoded;
    thread_local Converter toShiftJis("CP932", "UTF-16LE");
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    Encoded encoded{};
    const int length = toShiftJis.Convert(in, 2, encoded.bytes, sizeof encoded.bytes);
    if (length <= 0) return kDefaultEncoded;
    encoded.length = static_cast<size_t>(length);
    return encoded;
}

// The character that starts at `at` in UTF-8, a surrogate pair taken whole (a lone surrogate is
// U+FFFD); `at` moves past it.
Encoded EncodeUtf8Character(std::u16string_view text, size_t& at) {
    uint32_t code = text[at++];
    if (code >= 0xD800 && code <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
        code = 0x10000 + ((code - 0xD800) << 10) + (text[at++] - 0xDC00);
    else if (code >= 0xD800 && code <= 0xDFFF)
        code = 0xFFFD;
    Encoded encoded{};
    encoded.length = text::EncodeUtf8(code, encoded.bytes);
    return encoded;
}

}  // namespace

bool IsSupportedCodePage(unsigned codePage) {
    for (const unsigned supported : kSupportedCodePages)
        if (codePage == supported) return true;
    return false;
}

std::vector<unsigned> SupportedCodePages() {
    return std::vector<unsigned>(std::begin(kSupportedCodePages), std::end(kSupportedCodePages));
}

unsigned AnsiCodePage() {
    if (const char* forced = std::getenv("QENT_ACP"); forced != nullptr) {
        const unsigned long number = ForcedCodePage(forced);
        if (number != 0) return static_cast<unsigned>(number);
    }
    // As Wine derives it: the language alone counts, a UTF-8 locale included.
    return StartsWith(LocaleName(), "ja") ? 932 : 1252;
}

std::u16string DecodeCodePage(unsigned codePage, std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    if (codePage == 932) {
        DecodeShiftJis(bytes, out);
    } else if (codePage == 65001) {
        out = text::Utf8ToUtf16(bytes);
    } else if (codePage == 1252) {
        for (char c : bytes) {
            const unsigned char byte = static_cast<unsigned char>(c);
            out += byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
        }
    }
    return out;
}

bool EncodeCodePage(unsigned codePage, std::u16string_view text, std::string& out, size_t limit) {
    if (!IsSupportedCodePage(codePage)) return false;
    for (size_t at = 0; at < text.size();) {
        const Encoded character = codePage == 65001 ? EncodeUtf8Character(text, at)
                                  : codePage == 932 ? EncodeShiftJisCharacter(text[at++])
                                                    : EncodeCp1252Character(text[at++]);
        if (out.size() + character.length > limit) return false;
        out.append(character.bytes, character.length);
    }
    return true;
}

int MultiByteToWide(unsigned codePage, const char* text, int length, char16_t* out, int outCapacity) {
    // The argument checks of the Windows function: each of these fails with nothing written.
    if (text == nullptr || length == 0 || outCapacity < 0 || (out == nullptr && outCapacity != 0)) return 0;
    if (codePage == kAnsiCodePage || codePage == kThreadAnsiCodePage) codePage = AnsiCodePage();
    if (!IsSupportedCodePage(codePage)) return 0;
    // Any negative length means "through the terminating zero".
    const size_t bytes = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const std::u16string wide = DecodeCodePage(codePage, std::string_view(text, bytes));
    if (outCapacity == 0) return static_cast<int>(wide.size());
    if (wide.size() > static_cast<size_t>(outCapacity)) return 0;
    std::copy(wide.begin(), wide.end(), out);
    return static_cast<int>(wide.size());
}

std::string WideToAnsi(const char16_t* text) {
    std::string narrow;
    if (text == nullptr) return narrow;
    EncodeCodePage(AnsiCodePage(), text, narrow);
    return narrow;
}

bool AsciiNativePath(const std::string& path, char* room, size_t roomBytes) {
    if (path.size() >= roomBytes) return false;
    // A word at a time: any high bit ends it, and each backslash of a word turns into a slash at
    // once. The test for a byte equal to the backslash is exact in every byte, since no sum of the
    // low seven bits carries into the next byte.
    constexpr uint64_t kHighBits = 0x8080808080808080;
    constexpr uint64_t kLowBits = ~kHighBits;
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kBackslashes = kOnes * '\\';
    constexpr uint64_t kToSlash = '\\' ^ '/';
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= path.size(); at += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, path.data() + at, sizeof word);
        if ((word & kHighBits) != 0) return false;
        const uint64_t differs = word ^ kBackslashes;
        const uint64_t backslashes = ~(((differs & kLowBits) + kLowBits) | differs) & kHighBits;
        word ^= (backslashes >> 7) * kToSlash;
        std::memcpy(room + at, &word, sizeof word);
    }
    for (; at < path.size(); ++at) {
        const char byte = path[at];
        if ((static_cast<unsigned char>(byte) & 0x80) != 0) return false;
        room[at] = byte == '\\' ? '/' : byte;
    }
    room[path.size()] = '\0';
    // Every code page that this build converts reads ASCII as ASCII; a path in any other reads as
    // no path at all, as NativePath makes it.
    return IsSupportedCodePage(AnsiCodePage());
}

std::string NativePath(const std::string& path) {
    std::string native(path.size(), '\0');
    if (AsciiNativePath(path, native.data(), native.size() + 1)) return native;
    native.clear();
    // Decoding first keeps a 0x5C that is the second byte of a double-byte character out of reach.
    std::u16string wide = DecodeCodePage(AnsiCodePage(), path);
    for (char16_t& unit : wide)
        if (unit == u'\\') unit = u'/';
    EncodeCodePage(65001, wide, native);
    return native;
}

std::optional<std::string> AnsiCodePageProblem() {
    const std::string forced = EnvironmentValue("QENT_ACP");
    const bool decimal = !forced.empty() && forced.find_first_not_of("0123456789") == std::string::npos;
    if (forced.empty() || (decimal && IsSupportedCodePage(AnsiCodePage()))) return std::nullopt;
    std::string known;
    for (const unsigned supported : SupportedCodePages())
        known += (known.empty() ? "" : ", ") + std::to_string(supported);
    return "QENT_ACP=" + forced + " is not a code page this build converts; it knows " + known;
}

std::string AnsiCodePageOrigin() {
    return EnvironmentValue("QENT_ACP").empty() ? "from the locale (QENT_ACP is not set)" : "from QENT_ACP";
}

}  // namespace qent::platform
