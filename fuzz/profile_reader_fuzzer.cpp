// The Linux INI reader that stands in for GetPrivateProfileStringA.
//
// Input: the buffer size, the code page, whether a key is asked for, the section and key names,
// then the file text.
// Properties: the reader writes nothing outside its `size` bytes (the buffer sits inside a larger
// guarded one); the result leaves room for its terminator and points at one; a small buffer gets a
// prefix of what a large one gets, cut without splitting a double-byte character; every key name
// the list gives can be looked up; section and key names compare without regard to ASCII case.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/profile_reader.h"
#include "text/text.h"

namespace {

using qent::platform::ReadProfileString;

constexpr unsigned kCodePages[] = {1252, 932, 65001};
constexpr size_t kGuardBytes = 64;
constexpr unsigned char kGuard = 0xA5;

struct Answer {
    std::string bytes;  // the buffer up to and with the byte the result points at
    uint32_t result;
};

// Calls the reader with a buffer of `size` bytes inside a guarded allocation and checks that
// nothing outside the buffer was written.
Answer Ask(std::string_view text, const char* section, const char* key, const char* defaultValue, uint32_t size,
           unsigned codePage) {
    std::vector<unsigned char> room(size + 2 * kGuardBytes, kGuard);
    char* buffer = reinterpret_cast<char*>(room.data() + kGuardBytes);
    const uint32_t result = ReadProfileString(text, true, section, key, defaultValue, buffer, size, codePage);
    for (size_t k = 0; k < kGuardBytes; ++k) {
        QENT_FUZZ_CHECK(room[k] == kGuard);
        QENT_FUZZ_CHECK(room[kGuardBytes + size + k] == kGuard);
    }
    if (size == 0) {
        QENT_FUZZ_CHECK(result == 0);
        return {std::string(), result};
    }
    QENT_FUZZ_CHECK(result < size);
    QENT_FUZZ_CHECK(buffer[result] == '\0');
    return {std::string(buffer, result + 1), result};
}

// Whether `part` is `whole` cut at a character boundary of `codePage`.
bool CutOnCharacterBoundary(std::string_view part, std::string_view whole, unsigned codePage) {
    if (whole.substr(0, part.size()) != part) return false;
    if (part.size() == whole.size()) return true;  // not cut: a lone lead byte at its end is its own
    size_t at = 0;
    while (at < part.size()) at += qent::text::IsLeadByte(codePage, static_cast<unsigned char>(whole[at])) ? 2 : 1;
    return at == part.size();
}

// The names of a key list of `result` characters: each ended by a zero, the last perhaps cut short
// without one.
std::vector<std::string_view> Names(std::string_view list) {
    std::vector<std::string_view> names;
    size_t start = 0;
    for (size_t end = list.find('\0'); end != std::string_view::npos; end = list.find('\0', start)) {
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    if (start < list.size()) names.push_back(list.substr(start));
    return names;
}

bool Ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string SwapAsciiCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint32_t small = input.ConsumeIntegralInRange<uint32_t>(0, 40);
    const unsigned codePage = kCodePages[input.ConsumeIntegralInRange<size_t>(0, 2)];
    const bool listKeys = input.ConsumeBool();
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string text = input.ConsumeRemainingBytesAsString();
    const char* keyOrList = listKeys ? nullptr : key.c_str();
    const uint32_t large = static_cast<uint32_t>(text.size() + 16);

    // Two different defaults tell a value that is there from one that is not.
    const Answer full = Ask(text, section.c_str(), keyOrList,
                            "\x01"
                            "A",
                            large, codePage);
    const Answer cut = Ask(text, section.c_str(), keyOrList,
                           "\x01"
                           "A",
                           small, codePage);
    QENT_FUZZ_CHECK(cut.result <= full.result);

    if (listKeys) {
        QENT_FUZZ_CHECK(full.result == 0 || full.bytes[full.result - 1] == '\0');
        const std::vector<std::string_view> fullNames = Names(std::string_view(full.bytes).substr(0, full.result));
        // A cut list holds the first names whole and at most its last one cut short.
        const std::vector<std::string_view> cutNames = Names(std::string_view(cut.bytes).substr(0, cut.result));
        QENT_FUZZ_CHECK(cutNames.size() <= fullNames.size());
        for (size_t k = 0; k < cutNames.size(); ++k) {
            if (k + 1 < cutNames.size())
                QENT_FUZZ_CHECK(cutNames[k] == fullNames[k]);
            else
                QENT_FUZZ_CHECK(CutOnCharacterBoundary(cutNames[k], fullNames[k], codePage));
        }
        for (std::string_view name : fullNames) {
            const std::string asked(name);
            const Answer a = Ask(text, section.c_str(), asked.c_str(),
                                 "\x01"
                                 "A",
                                 large, codePage);
            const Answer b = Ask(text, section.c_str(), asked.c_str(),
                                 "\x01"
                                 "B",
                                 large, codePage);
            QENT_FUZZ_CHECK(a.bytes == b.bytes);
        }
    } else {
        QENT_FUZZ_CHECK(std::strlen(full.bytes.c_str()) == full.result);
        if (small != 0)
            QENT_FUZZ_CHECK(CutOnCharacterBoundary(std::string_view(cut.bytes).substr(0, cut.result),
                                                   std::string_view(full.bytes).substr(0, full.result), codePage));
    }

    // A trail byte may look like a letter, so only names of single-byte characters are folded here.
    if (codePage != 932 || (Ascii(section) && Ascii(key))) {
        const Answer swapped =
            Ask(text, SwapAsciiCase(section).c_str(), listKeys ? nullptr : SwapAsciiCase(key).c_str(),
                "\x01"
                "A",
                large, codePage);
        QENT_FUZZ_CHECK(swapped.bytes == full.bytes);
    }
    return 0;
}
