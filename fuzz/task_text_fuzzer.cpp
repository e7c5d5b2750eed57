// The interval rule over the text of a task settings file.
//
// Input: one byte that picks the processor type, then the file text.
// Properties: the interval number is that of the C library's strtoll on the first piece, held to
// the signed 32-bit range; a finding names the type's unit and an interval it does not divide;
// reading stops at the first finding, so text after it changes nothing; a non-cyclic TYPE line in
// front silences the file, a cyclic one changes nothing, and a bad INTERVAL line in front is the
// finding; CR LF line ends read as LF line ends; the text ends at a Ctrl-Z, so what follows one
// changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tasks/task_interval.h"
#include "text/text.h"

namespace {

using qent::CheckTaskText;
using qent::TaskFinding;

constexpr std::string_view kTypes[] = {"QZR_B", "", "TypeA", "qzr_b", "QZR_B "};

bool Same(const TaskFinding& a, const TaskFinding& b) {
    return a.messageDue == b.messageDue && (!a.messageDue || (a.unit == b.unit && a.interval == b.interval));
}

// What atoi would make of the interval value's first piece, held to 32 bits as strtol holds it.
std::optional<int32_t> ReferenceNumber(std::string_view value) {
    std::string_view piece;
    static constexpr qent::text::Separators kIntervalSeparators("T#ms,\r\n");
    if (!qent::text::Tokenizer(value, kIntervalSeparators).Next(piece)) return std::nullopt;
    const std::string text(piece);
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view type = kTypes[data[0] % 5];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t unit = qent::TaskTimeUnit(type);
    QENT_FUZZ_CHECK(unit == (type == "QZR_B" ? 5 : 10));

    // The text, read as one INTERVAL value (no separator of the line cuts it here).
    const std::string_view value = text.substr(0, text.find_first_of(std::string_view(" ,():=;\r\n\0", 10)));
    QENT_FUZZ_CHECK(qent::IntervalNumber(value) == ReferenceNumber(value));

    const TaskFinding finding = CheckTaskText(text, type);
    if (finding.messageDue) {
        QENT_FUZZ_CHECK(finding.unit == unit);
        QENT_FUZZ_CHECK(finding.interval % unit != 0);
        const std::string longer = std::string(text) + "\nINTERVAL: T#1ms\nTYPE: ONCE\n";
        QENT_FUZZ_CHECK(Same(CheckTaskText(longer, type), finding));
    }

    const std::string owned(text);
    QENT_FUZZ_CHECK(!CheckTaskText("TYPE: ONCE\n" + owned, type).messageDue);
    QENT_FUZZ_CHECK(Same(CheckTaskText("TYPE: CYCLIC\n" + owned, type), finding));
    const TaskFinding first = CheckTaskText("INTERVAL: T#7ms\n" + owned, type);
    QENT_FUZZ_CHECK(first.messageDue && first.unit == unit && first.interval == 7);
    if (text.find('\r') == std::string_view::npos) QENT_FUZZ_CHECK(Same(CheckTaskText(WithCrLf(text), type), finding));
    QENT_FUZZ_CHECK(Same(CheckTaskText(owned + "\x1A" + "INTERVAL: T#7ms\n", type), finding));
    return 0;
}
