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

int32_t CheckTaskInterval(const TaskToCheck& task, engine::FindingSink& sink) {
    if (task.resourceDir == nullptr || task.resourceName == nullptr || task.taskName == nullptr) return -1;
    findings::Place place{task.configuration,
                          task.resourceName,
                          task.taskName,
                          text::TaskSettingsPath(task.resourceDir, task.taskName),
                          0,
                          task.resourceIndex,
                          task.taskIndex};
    std::optional<platform::InputFile> file = platform::InputFile::Open(place.file);
    if (!file) {
        sink.Take(findings::ForHost(engine::Severity::kError, engine::Rule::kInputUnreadable, place,
                                    text::Format(kFileOpenError, place.file.c_str())));
        return -1;
    }
    const char* const type = task.processorType != nullptr ? task.processorType : "";
    // A line at a time, as a text-mode read with the 2048-byte line buffer reads the file.
    text::LineReader lines(*file, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    const TaskFinding finding = CheckTaskLines(lines, TaskTimeUnit(type));
    if (!finding.messageDue) return 0;
    place.line = static_cast<int>(lines.LineNumber());
    std::string message =
        text::Format(task.languageId == engine::kJapanese ? kIntervalMessageJapanese : kIntervalMessageEnglish, type,
                     finding.unit, task.resourceName, task.taskName);
    sink.Take(findings::ForHost(engine::Severity::kError, engine::Rule::kTaskIntervalUnit, place, std::move(message)));
    return 0;
}

int32_t IsTaskScanCheckIgnored() {
    CString value;
    return QentGetRegValue(QentLocalMachine, text::kGeneralKey, "IgnoreCheckTaskScan", value) != -1 ? 1 : 0;
}

}  // namespace qent
