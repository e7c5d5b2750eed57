// The interval check of cyclic tasks: a task's interval must be a whole multiple of its processor
// type's time unit, 5 ms for "QZR_B" and 10 ms for every other type.
#ifndef QENT_TASKS_TASK_INTERVAL_H
#define QENT_TASKS_TASK_INTERVAL_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/engine.h"
#include "tasks/task_text.h"
#include "text/text.h"

namespace qent {

// One task of the node list, as the task pass hands it over.
struct TaskToCheck {
    int32_t languageId = 0;
    std::string_view configuration;  // only for the findings: the path is made from the directory
    const char* resourceDir = nullptr;
    const char* resourceName = nullptr;
    const char* taskName = nullptr;
    const char* processorType = nullptr;
    std::optional<size_t> resourceIndex, taskIndex;  // only for the findings
};

// What the checks of one pass carry from task to task, so that a task's file takes no room of its
// own: the buffer that its lines are read in, and its path.
struct TaskFileRoom {
    text::LineBuffer lines{text::kLineBufferBytes};
    std::string path;
};

// Checks `<resourceDir>\<taskName>.set` and reports the interval message, in the language that
// `languageId` selects (0x0411 Japanese, otherwise English), with the file and the interval's line.
// 0 when the file was read; -1 when a directory or name is null, or when the file cannot be opened
// ("FileOpenError (%s)" is then reported). The file is read a line at a time, so its size makes no
// difference to the memory taken, and its lines and path are kept in `room`, which a pass lends
// from task to task. Memory that runs short throws std::bad_alloc.
int32_t CheckTaskInterval(const TaskToCheck& task, engine::FindingSink& sink, TaskFileRoom& room);

// 1 when the per-machine value "IgnoreCheckTaskScan" can be read at all, whatever it holds: the
// task checks are then switched off. Otherwise 0.
int32_t IsTaskScanCheckIgnored();

}  // namespace qent

#endif
