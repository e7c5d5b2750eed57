#include "tasks/task_interval.h"

#include <cstdint>
#include <optional>
#include <string>

#include "QentEngCommonLib.h"
#include "findings/finding.h"
#include "findings/messages.h"
#include "platform/platform.h"
#include "project/tool_layout.h"
#include "text/text.h"

namespace qent {

namespace {

// Where a finding about the task points; made only when there is one.
findings::Place PlaceOf(const TaskToCheck& task, const std::string& file, int line) {
    return findings::Place{std::string(task.configuration),
                           task.resourceName,
                           task.taskName,
                           file,
                           line,
                           task.resourceIndex,
                           task.taskIndex};
}

}  // namespace

int32_t CheckTaskInterval(const TaskToCheck& task, engine::FindingSink& sink, TaskFileRoom& room) {
    if (task.resourceDir == nullptr || task.resourceName == nullptr || task.taskName == nullptr) return -1;
    layout::AssignTaskSettingsPath(room.path, task.resourceDir, task.taskName);
    const std::string& file = room.path;
    std::optional<platform::InputFile> input = platform::InputFile::Open(file);
    if (!input) {
        sink.Take(findings::ForHost(engine::Severity::kError, engine::Rule::kInputUnreadable, PlaceOf(task, file, 0),
                                    kFileOpenError, file));
        return -1;
    }
    const char* const type = task.processorType != nullptr ? task.processorType : "";
    // A line at a time, as a text-mode read with the 2048-byte line buffer reads the file.
    text::LineReader lines(*input, room.lines, text::TextEnd::kCtrlZ);
    const TaskFinding finding = CheckTaskLines(lines, TaskTimeUnit(type));
    if (!finding.messageDue) return 0;
    engine::Finding interval =
        findings::ForHost(engine::Severity::kError, engine::Rule::kTaskIntervalUnit,
                          PlaceOf(task, file, static_cast<int>(lines.LineNumber())),
                          task.languageId == engine::kJapanese ? kIntervalMessageJapanese : kIntervalMessageEnglish,
                          type, finding.unit, task.resourceName, task.taskName);
    interval.lineContent = finding.line;
    sink.Take(interval);
    return 0;
}

int32_t IsTaskScanCheckIgnored() {
    CString value;
    return QentGetRegValue(QentLocalMachine, layout::kGeneralKey, "IgnoreCheckTaskScan", value) != -1 ? 1 : 0;
}

}  // namespace qent
