#include "hook/hook_run.h"

#include <new>
#include <optional>
#include <stdexcept>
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
#include "settings/resource_defaults.h"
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

// Runs one step of the run. A step that cannot hold what it works on gives up and is reported with
// the file it worked on; the run goes on. False when the step gave up.
template <typename Step>
bool RunStep(const std::string& file, Step step) {
    try {
        step();
        return true;
    } catch (const std::length_error&) {
        ReportError(0, kFileTooLarge, file.c_str());
    } catch (const std::bad_alloc&) {
        ReportError(0, kOutOfMemory, file.c_str());
    }
    return false;
}

void RunResourceActions(const RunState& state) {
    const std::string resourceDir = state.ResourceDir();
    if (!state.ResourceDirIsSafe()) {
        ReportError(0, kFileOpenError, resourceDir.c_str());
        return;
    }
    RunStep(text::ResourceSettingsPath(resourceDir, state.resource), [&] {
        if (SetResourceDefault(resourceDir.c_str(), state.resource.c_str()) == 1)
            ReportProgress(kDefaultsForced, kRule, state.resource.c_str(), kRule);
    });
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

// One pass over the node list from its start. Configuration and resource lines set the current
// names, in both passes alike; `act` sees every line after that, with all its fields taken already.
// A line whose work cannot be held in memory is reported against the node list, and the pass goes
// on with the next line.
template <typename Act>
void WalkNodes(text::LineReader& lines, const std::string& nodesFile, RunState& state, Act act) {
    std::string_view line;
    while (lines.Next(line)) {
        const NodeLine node = ReadNodeLine(line);
        RunStep(nodesFile, [&] {
            if (node.kind == NodeKind::kConfiguration) state.configuration = node.name;
            if (node.kind == NodeKind::kResource) state.resource = node.name;
            act(node);
        });
    }
}

void ResourcePass(text::LineReader& lines, const std::string& nodesFile, RunState& state) {
    WalkNodes(lines, nodesFile, state, [&state](const NodeLine& node) {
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

void TaskPass(text::LineReader& lines, const std::string& nodesFile, RunState& state) {
    WalkNodes(lines, nodesFile, state, [&state](const NodeLine& node) {
        if (node.kind != NodeKind::kTask) return;
        const std::string resourceDir = state.ResourceDir();
        const std::string task(node.name);
        const std::string taskFile = text::TaskSettingsPath(resourceDir, task);
        if (!state.ResourceDirIsSafe() || !IsSafePathComponent(task, state.codePage)) {
            ReportError(0, kFileOpenError, taskFile.c_str());
            return;
        }
        RunStep(taskFile, [&] {
            CheckTaskInterval(state.languageId, resourceDir.c_str(), state.resource.c_str(), task.c_str(),
                              std::string(node.taskType).c_str());
        });
    });
}

}  // namespace

void RunHook(const QentWideChar* argumentString, int32_t languageId, ProgressCallback progress, ErrorCallback error) {
    ProgressCallbackSlot = progress;
    ErrorCallbackSlot = error;

    const std::string arguments = platform::WideToAnsi(reinterpret_cast<const char16_t*>(argumentString));
    const std::string iniFile = QentGetParamFromBrenvikHookArg(arguments.c_str(), "INIFILE").GetString();
    const std::string nodesFile = QentGetParamFromBrenvikHookArg(arguments.c_str(), "NODES").GetString();
    const std::string project = QentGetParamFromBrenvikHookArg(arguments.c_str(), "PROJECT").GetString();

    std::optional<std::vector<std::string>> processorTypes;
    if (!RunStep(iniFile, [&] { processorTypes = ReadProcessorTypes(iniFile); })) return;
    if (!processorTypes) {
        ReportError(0, kFileOpenError, iniFile.c_str());
        return;
    }
    // The node list stays open for both passes and is read a line at a time, as a text-mode read
    // with the 2048-byte line buffer reads it.
    std::optional<platform::InputFile> nodes = platform::InputFile::Open(nodesFile);
    if (!nodes) {
        ReportError(0, kFileOpenError, nodesFile.c_str());
        return;
    }
    std::optional<text::LineReader> lines;
    std::optional<RunState> state;
    if (!RunStep(nodesFile, [&] {
            lines.emplace(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
            state.emplace(RunState{languageId, project, std::move(*processorTypes), {}, {}, platform::AnsiCodePage()});
        }))
        return;

    ResourcePass(*lines, nodesFile, *state);
    if (IsTaskScanCheckIgnored() != 0) return;
    if (!lines->Rewind()) return;
    TaskPass(*lines, nodesFile, *state);
}

}  // namespace qent

// Nothing may escape to the host: a run that cannot go on for want of memory just ends.
extern "C" QENT_EXPORT void QENT_HOOK_CALL QentHandleResource(const QentWideChar* argumentString, int32_t languageId,
                                                              ProgressCallback progress, ErrorCallback error) {
    try {
        qent::RunHook(argumentString, languageId, progress, error);
    } catch (...) {
    }
}
