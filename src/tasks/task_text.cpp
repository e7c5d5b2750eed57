#include "tasks/task_text.h"

#include <cstdint>
#include <optional>

namespace qent {

namespace {

constexpr text::Separators kFieldSeparators(" ,():=;\r\n");
constexpr text::Separators kIntervalSeparators("T#ms,\r\n");

// Whether the first field of the line can be "TYPE" or "INTERVAL", told by its first byte: most
// lines of a task file name other keys and are passed over there.
bool MayHoldKey(std::string_view line) {
    for (const char c : line)
        if (!kFieldSeparators.IsSeparator(static_cast<unsigned char>(c))) return c == 'T' || c == 'I';
    return false;
}

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int32_t TaskTimeUnit(std::string_view processorType) {
    return processorType == "QZR_B" ? 5 : 10;
}

std::optional<int32_t> IntervalNumber(std::string_view value) {
    std::string_view piece;
    if (!text::Tokenizer(value, kIntervalSeparators).Next(piece)) return std::nullopt;
    size_t at = 0;
    while (at < piece.size() && IsCSpace(piece[at])) ++at;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) negative = piece[at++] == '-';
    // Accumulated towards the sign's side, so that INT32_MIN itself needs no case of its own.
    int64_t number = 0;
    for (; at < piece.size() && piece[at] >= '0' && piece[at] <= '9'; ++at) {
        const int digit = piece[at] - '0';
        number = negative ? number * 10 - digit : number * 10 + digit;
        if (number > INT32_MAX) return INT32_MAX;
        if (number < INT32_MIN) return INT32_MIN;
    }
    return static_cast<int32_t>(number);
}

TaskFinding CheckTaskLines(text::LineReader& lines, int32_t unit) {
    std::string_view line;
    while (lines.Next(line)) {
        if (!MayHoldKey(line)) continue;
        text::Tokenizer fields(line, kFieldSeparators);
        std::string_view key;
        std::string_view value;
        if (!fields.Next(key) || (key != "TYPE" && key != "INTERVAL")) continue;
        fields.Next(value);
        if (key == "TYPE" && value != "CYCLIC") return TaskFinding{};
        if (key != "INTERVAL") continue;
        const std::optional<int32_t> interval = IntervalNumber(value);
        if (interval && *interval % unit != 0) return TaskFinding{true, unit, *interval, line};
    }
    return TaskFinding{};
}

TaskFinding CheckTaskText(std::string_view text, std::string_view processorType) {
    text::LineReader lines(text, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    return CheckTaskLines(lines, TaskTimeUnit(processorType));
}

}  // namespace qent
