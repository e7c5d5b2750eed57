#include "tasks/task_interval.h"

#include <cstdint>
#include <optional>
#include <string>

#include "QentEngCommonLib.h"
#include "hook/message_channel.h"
#include "hook/messages.h"
#include "platform/platform.h"
#include "text/text.h"
#include "text/tool_layout.h"

namespace qent {

int32_t CheckTaskInterval(int32_t languageId, const char* resourceDir, const char* resourceName, const char* taskName,
                          const char* processorType) {
    if (resourceDir == nullptr || resourceName == nullptr || taskName == nullptr) return -1;
    const std::string path = text::TaskSettingsPath(resourceDir, taskName);
    std::optional<platform::InputFile> file = platform::InputFile::Open(path);
    if (!file) {
        ReportError(0, kFileOpenError, path.c_str());
        return -1;
    }
    const char* const type = processorType != nullptr ? processorType : "";
    // A line at a time, as a text-mode read with the 2048-byte line buffer reads the file.
    text::LineReader lines(*file, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    const TaskFinding finding = CheckTaskLines(lines, TaskTimeUnit(type));
    if (finding.messageDue)
        ReportError(0, languageId == kJapanese ? kIntervalMessageJapanese : kIntervalMessageEnglish, type, finding.unit,
                    resourceName, taskName);
    return 0;
}

int32_t IsTaskScanCheckIgnored() {
    CString value;
    return QentGetRegValue(QentLocalMachine, text::kGeneralKey, "IgnoreCheckTaskScan", value) != -1 ? 1 : 0;
}

}  // namespace qent
