// The text of a Linux settings-store file.
//
// Input: the code page, the sub-key path, the value name, the value, then the file text.
// Properties: a value found is a piece of one line of the file; a section and value put in front
// give that value back (without a final CR, untrimmed), whatever follows; names compare without
// regard to ASCII case; a value that is not in the text is not found.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ascii_case.h"
#include "fuzz_check.h"
#include "text/store_text.h"
#include "text/text.h"

namespace {

using qent::test::Ascii;
using qent::test::SwapAsciiCase;
using qent::text::FindStoreValue;

constexpr unsigned kCodePages[] = {1252, 932, 65001};

// Whether the last character of `text` is a lead byte without its second byte, which would take
// the ']' after it for its own.
bool EndsInLoneLeadByte(std::string_view text, unsigned codePage) {
    size_t at = 0;
    bool lone = false;
    while (at < text.size()) {
        lone = qent::text::IsLeadByte(codePage, static_cast<unsigned char>(text[at])) && at + 1 == text.size();
        at += qent::text::IsLeadByte(codePage, static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    return lone;
}

std::string Without(std::string text, std::string_view bytes) {
    std::string out;
    for (char c : text)
        if (bytes.find(c) == std::string_view::npos) out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const unsigned codePage = kCodePages[input.ConsumeIntegralInRange<size_t>(0, 2)];
    // A sub-key path and a name as the registry has them: one line each, a name without '='.
    const std::string subKey = Without(input.ConsumeRandomLengthString(32), "\r\n");
    std::string name = Without(input.ConsumeRandomLengthString(16), "\r\n=");
    const std::string value = Without(input.ConsumeRandomLengthString(32), "\n");
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::optional<std::string> found = FindStoreValue(text, subKey, name, codePage);
    if (found) {
        QENT_FUZZ_CHECK(found->find('\n') == std::string::npos);
        QENT_FUZZ_CHECK(text.find(*found) != std::string::npos);
    }
    if (text.find('=') == std::string::npos) QENT_FUZZ_CHECK(!found);

    // In code page 932 a trail byte may look like a letter, and must not be folded.
    if (codePage != 932 || (Ascii(subKey) && Ascii(name)))
        QENT_FUZZ_CHECK(FindStoreValue(text, SwapAsciiCase(subKey), SwapAsciiCase(name), codePage) == found);

    // A line that starts with '[' and holds a ']' is a section line, not a value line.
    if ((!name.empty() && name[0] == '[') || EndsInLoneLeadByte(subKey, codePage)) return 0;
    // The line ends at its LF; of what stands after the '=', one final CR is dropped.
    const std::string expected = !value.empty() && value.back() == '\r' ? value.substr(0, value.size() - 1) : value;
    for (std::string_view lineEnd : {"\n", "\r\n"}) {
        const std::string front = "[" + subKey + "]" + std::string(lineEnd) + name + "=" + value + "\n";
        QENT_FUZZ_CHECK(FindStoreValue(front + text, subKey, name, codePage) == expected);
    }
    return 0;
}
