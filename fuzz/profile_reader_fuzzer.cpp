// The Linux INI reader that stands in for GetPrivateProfileStringA.
//
// Input: the buffer size, the code page, whether a key is asked for, the section and key names,
// then the file text.
// Properties: the reader writes nothing outside its `size` bytes (the buffer sits inside a larger
// guarded one); the result leaves room for its terminator and points at one; a key list ends with
// the terminator of its last name; a small buffer gets the start of what a large one gets; section
// and key names compare without regard to ASCII case.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ascii_case.h"
#include "fuzz_check.h"
#include "posix/ini_reads.h"

namespace {

using qent::platform::ReadProfileString;
using qent::test::Ascii;
using qent::test::SwapAsciiCase;

constexpr unsigned kCodePages[] = {1252, 932, 65001};
constexpr size_t kGuardBytes = 64;
constexpr unsigned char kGuard = 0xA5;
constexpr const char* kNotFound = "\x01not found";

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
    // Room for everything: a byte that is no character of the code page may come back as two.
    const uint32_t large = static_cast<uint32_t>(4 * text.size() + 64);
    // The hook lists key names with an empty default, as here.
    const char* defaultValue = listKeys ? "" : kNotFound;

    const Answer full = Ask(text, section.c_str(), keyOrList, defaultValue, large, codePage);
    const Answer cut = Ask(text, section.c_str(), keyOrList, defaultValue, small, codePage);
    QENT_FUZZ_CHECK(cut.result <= full.result);
    QENT_FUZZ_CHECK(!listKeys || full.result == 0 || full.bytes[full.result - 1] == '\0');
    // A small buffer holds the start of what a large one holds, but for the zero that ends a cut
    // name and for bytes after the last whole character, which are left as they were.
    for (size_t at = 0; at < cut.result; ++at)
        QENT_FUZZ_CHECK(cut.bytes[at] == full.bytes[at] || cut.bytes[at] == '\0' ||
                        static_cast<unsigned char>(cut.bytes[at]) == kGuard);
    if (!listKeys) QENT_FUZZ_CHECK(std::strlen(full.bytes.c_str()) == full.result);

    // A trail byte may look like a letter, so only names of single-byte characters are folded here.
    if (codePage != 932 || (Ascii(section) && Ascii(key))) {
        const Answer swapped = Ask(text, SwapAsciiCase(section).c_str(),
                                   listKeys ? nullptr : SwapAsciiCase(key).c_str(), defaultValue, large, codePage);
        QENT_FUZZ_CHECK(swapped.bytes == full.bytes);
    }
    return 0;
}
