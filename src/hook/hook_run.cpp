#include "hook/hook_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook/message_channel.h"
#include "hook/messages.h"
#include "hook/node_line.h"
#include "hook/processor_types.h"
#include "platform/platform.h"
#include "settings/target_check.h"
#include "tasks/task_interval.h"
#include "text/text.h"
#include "text/tool_layout.h"

namespace qent {

namespace {

// What the run carries from line to line, and into the task pass.
struct RunState {
    int32_t languageId;
    std::string project;
    std::vector<std::string> processorTypes;
    std::string configuration;
    std::string resource;
    unsigned codePage;  // for telling node names apart from paths

    std::string ResourceDir() const { return text::ResourceDirectory(project, configuration, resource); }
    bool ResourceDirIsSafe() const {
        return IsSafePathComponent(configuration, codePage) && IsSafePathComponent(resource, codePage);
    }
};

void RunResourceActions(const RunState& state) {
    const std::string resourceDir = state.ResourceDir();
    if (!state.ResourceDirIsSafe()) {
        ReportError(0, kFileOpenError, resourceDir.c_str());
        return;
    }
    if (QentSetResourceDefault(resourceDir.c_str(), state.resource.c_str()) == 1)
        ReportProgress(kDefaultsForced, kRule, state.resource.c_str(), kRule);
    if (CheckTargetDefinition(resourceDir.c_str(), state.resource.c_str()) != 0)
        ReportError(0, state.languageId == kJapanese ? kMissingTargetJapanese : kMissingTargetEnglish,
                    state.resource.c_str());
}

void CopyRevisionFile(const RunState& state) {
    CString installPath;
    if (QentGetRegValue(QentLocalMachine, text::kGeneralKey, "InstallPath", installPath) != 0) return;
    const std::string destination = text::RevisionCopyPath(state.ResourceDir());
    if (!state.ResourceDirIsSafe()) {
        ReportError(0, kFileOpenError, destination.c_str());
        return;
    }
    // A failed copy (no source, no resource directory) goes unreported.
    platform::CopyFileReplacing(text::RevisionFilePath(installPath.GetString()), destination);
}

// One pass over the node list. Configuration and resource lines set the current names, in both
// passes alike; `act` sees every line after that, with all its fields taken already.
template <typename Act>
void WalkNodes(std::string_view nodes, RunState& state, Act act) {
    text::LineReader lines(nodes, text::kLineBufferBytes);
    std::string_view line;
    while (lines.Next(line)) {
        const NodeLine node = ReadNodeLine(line);
        if (node.kind == NodeKind::kConfiguration) state.configuration = node.name;
        if (node.kind == NodeKind::kResource) state.resource = node.name;
        act(node);
    }
}

void ResourcePass(std::string_view nodes, RunState& state) {
    WalkNodes(nodes, state, [&state](const NodeLine& node) {
        if (node.kind != NodeKind::kResource) return;
        // A type listed twice runs the actions twice. A line without a type has none to match,
        // not even the empty entry of a key without a value.
        if (!node.resourceType.empty()) {
            for (const std::string& type : state.processorTypes)
                if (type == node.resourceType) RunResourceActions(state);
        }
        CopyRevisionFile(state);
    });
}

void TaskPass(std::string_view nodes, RunState& state) {
    WalkNodes(nodes, state, [&state](const NodeLine& node) {
        if (node.kind != NodeKind::kTask) return;
        const std::string resourceDir = state.ResourceDir();
        const std::string task(node.name);
        if (!state.ResourceDirIsSafe() || !IsSafePathComponent(task, state.codePage)) {
            const std::string taskFile = text::TaskSettingsPath(resourceDir, task);
            ReportError(0, kFileOpenError, taskFile.c_str());
            return;
        }
        CheckTaskInterval(state.languageId, resourceDir.c_str(), state.resource.c_str(), task.c_str(),
                          std::string(node.taskType).c_str());
    });
}

}  // namespace

void RunHook(const QentWideChar* argumentString, int32_t languageId, ProgressCallback progress, ErrorCallback error) {
    ProgressCallbackSlot = progress;
    ErrorCallbackSlot = error;

    const std::string arguments = platform::WideToAnsi(reinterpret_cast<const char16_t*>(argumentString));
    const CString iniFile = QentGetParamFromBrenvikHookArg(arguments.c_str(), "INIFILE");
    const CString nodesFile = QentGetParamFromBrenvikHookArg(arguments.c_str(), "NODES");
    const CString project = QentGetParamFromBrenvikHookArg(arguments.c_str(), "PROJECT");

    std::optional<std::vector<std::string>> processorTypes = ReadProcessorTypes(iniFile.GetString());
    if (!processorTypes) {
        ReportError(0, kFileOpenError, iniFile.GetString());
        return;
    }
    const std::optional<std::string> nodes = platform::ReadWholeFile(nodesFile.GetString());
    if (!nodes) {
        ReportError(0, kFileOpenError, nodesFile.GetString());
        return;
    }

    RunState state{languageId, project.GetString(), std::move(*processorTypes), {}, {}, platform::AnsiCodePage()};
    ResourcePass(*nodes, state);
    if (IsTaskScanCheckIgnored() != 0) return;
    TaskPass(*nodes, state);
}

}  // namespace qent

// Nothing may escape to the host: a run that runs out of memory just ends.
extern "C" QENT_EXPORT void QENT_HOOK_CALL QentHandleResource(const QentWideChar* argumentString, int32_t languageId,
                                                              ProgressCallback progress, ErrorCallback error) {
    try {
        qent::RunHook(argumentString, languageId, progress, error);
    } catch (...) {
    }
}
