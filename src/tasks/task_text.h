// What a task settings file says about its interval, read from its text: the rule of the task
// interval check without its files and messages, for the check and for the tools that explain it.
#ifndef QENT_TASKS_TASK_TEXT_H
#define QENT_TASKS_TASK_TEXT_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace qent {

// What the lines of one task settings file say about its interval.
struct TaskFinding {
    bool messageDue = false;  // an interval breaks the unit: the interval message is to be sent
    int32_t unit = 0;         // the time unit in ms that the message names (set when messageDue)
    int32_t interval = 0;     // the interval number that broke it (set when messageDue)
    std::string_view line;    // the line that holds it, valid while the reader's line is (set when messageDue)
};

// The time unit in ms of a processor type.
int32_t TaskTimeUnit(std::string_view processorType);

// The interval number of an "INTERVAL" value: its first piece when cut at "T#ms,\r\n", read as a
// decimal integer as atoi reads it. Digits beyond the signed 32-bit range saturate at INT32_MAX or
// INT32_MIN, as strtol does. Nothing when the value yields no piece.
std::optional<int32_t> IntervalNumber(std::string_view value);

// Goes through `lines` of a task settings file against a time unit in ms, and stops at a "TYPE"
// line that is not "CYCLIC" or at the first interval that is not a multiple of the unit.
TaskFinding CheckTaskLines(text::LineReader& lines, int32_t unit);

// Goes through the lines of a task settings file as the check reads them (2047 characters a line,
// key and value the first two fields, the text ending at a Ctrl-Z byte) and stops at a "TYPE" line
// that is not "CYCLIC" or at the first interval that is not a multiple of the unit.
TaskFinding CheckTaskText(std::string_view text, std::string_view processorType);

}  // namespace qent

#endif
