// The interval check of cyclic tasks: a task's interval must be a whole multiple of its processor
// type's time unit, 5 ms for "QZR_B" and 10 ms for every other type.
#ifndef QENT_TASKS_TASK_INTERVAL_H
#define QENT_TASKS_TASK_INTERVAL_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace qent {

// What the lines of one task settings file say about its interval.
struct TaskFinding {
    bool messageDue = false;  // an interval breaks the unit: the interval message is to be sent
    int32_t unit = 0;         // the time unit in ms that the message names (set when messageDue)
    int32_t interval = 0;     // the interval number that broke it (set when messageDue)
};

// The time unit in ms of a processor type.
int32_t TaskTimeUnit(std::string_view processorType);

// The interval number of an "INTERVAL" value: its first piece when cut at "T#ms,\r\n", read as a
// decimal integer as atoi reads it. Digits beyond the signed 32-bit range saturate at INT32_MAX or
// INT32_MIN, as strtol does. Nothing when the value yields no piece.
std::optional<int32_t> IntervalNumber(std::string_view value);

// Goes through the lines of a task settings file as the check reads them (2047 characters a line,
// key and value the first two fields, the text ending at a Ctrl-Z byte) and stops at a "TYPE" line
// that is not "CYCLIC" or at the first interval that is not a multiple of the unit.
TaskFinding CheckTaskText(std::string_view text, std::string_view processorType);

// Checks `<resourceDir>\<taskName>.set` and sends the interval message in the language that
// `languageId` selects (0x0411 Japanese, otherwise English). 0 when the file was read; -1 when an
// argument is null, or when the file cannot be opened ("FileOpenError (%s)" is then reported). The
// file is read a line at a time, so its size makes no difference to the memory taken. Memory that
// runs short throws std::bad_alloc.
int32_t CheckTaskInterval(int32_t languageId, const char* resourceDir, const char* resourceName, const char* taskName,
                          const char* processorType);

// 1 when the per-machine value "IgnoreCheckTaskScan" can be read at all, whatever it holds: the
// task checks are then switched off. Otherwise 0.
int32_t IsTaskScanCheckIgnored();

}  // namespace qent

#endif
