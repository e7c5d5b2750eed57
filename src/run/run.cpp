#include "run/run.h"

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QentEngCommonLib.h"
#include "findings/finding.h"
#include "findings/messages.h"
#include "platform/platform.h"
#include "project/tool_layout.h"
#include "run/name_text.h"
#include "run/node_line.h"
#include "run/processor_types.h"
#include "settings/set_defaults.h"
#include "settings/target_check.h"
#include "tasks/task_interval.h"
#include "text/text.h"

namespace qent {

namespace {

using engine::Rule;
using engine::Severity;
using findings::ForHost;
using findings::OwnOnly;
using findings::Place;

// What the run carries from line to line, and into the task pass.
struct RunState {
    int32_t languageId;
    std::string project;
    std::vector<std::string> processorTypes;
    std::string configuration;
    std::string resource;
    unsigned codePage;  // for telling node names apart from paths
    writes::Writer& writer;
    engine::FindingSink& sink;
    engine::RunOutcome& outcome;
    // Where the walk is, as engine::Place counts the lines; carried into the task pass like the names.
    std::optional<size_t> resourceIndex;
    size_t taskIndex = 0;
    // The directory that the current names make, and whether those names keep it inside the
    // project: made when a name changes rather than for each task.
    std::string resourceDir;
    bool resourceDirIsSafe = false;
    // What the sink hears of each line reached, its names kept from line to line.
    engine::Place reached;

    void NamesChanged() {
        // Unsafe until the new directory is made, should making it run out of memory.
        resourceDirIsSafe = false;
        resourceDir = text::ResourceDirectory(project, configuration, resource);
        resourceDirIsSafe = IsSafePathComponent(configuration, codePage) && IsSafePathComponent(resource, codePage);
        reached.configuration = configuration;
        reached.resource = resource;
    }
    const std::string& ResourceDir() const { return resourceDir; }
    bool ResourceDirIsSafe() const { return resourceDirIsSafe; }
    Place At(std::string file, std::string task = std::string()) const {
        Place place{configuration, resource, std::move(task), std::move(file), 0, resourceIndex, std::nullopt};
        place.resourceIndex = resourceIndex;
        if (!place.task.empty()) place.taskIndex = taskIndex;
        return place;
    }
    void Reached(std::string_view task) {
        reached.task = task;
        reached.index = task.empty() ? resourceIndex.value_or(0) : taskIndex;
        reached.resourceIndex = task.empty() ? std::nullopt : resourceIndex;
        sink.Reached(reached);
    }
};

Place InputPlace(const std::string& file) {
    return Place{{}, {}, {}, file, 0, std::nullopt, std::nullopt};
}

void ReportUnreadable(engine::FindingSink& sink, const Place& place) {
    sink.Take(ForHost(Severity::kError, Rule::kInputUnreadable, place, kFileOpenError, place.file));
}

void ReportTooLarge(engine::FindingSink& sink, const Place& place) {
    sink.Take(ForHost(Severity::kError, Rule::kInputTooLarge, place, kFileTooLarge, place.file));
}

void ReportOutOfMemory(engine::FindingSink& sink, const Place& place) {
    sink.Take(ForHost(Severity::kError, Rule::kOutOfMemory, place, kOutOfMemory, place.file));
}

// Runs one step of the run. A step that cannot hold what it works on gives up and is reported with
// the file it worked on, which `placeOf` gives only then; the run goes on. False when the step gave
// up.
template <typename PlaceOf, typename Step>
bool RunStep(engine::FindingSink& sink, PlaceOf placeOf, Step step) {
    try {
        step();
        return true;
    } catch (const std::length_error&) {
        ReportTooLarge(sink, placeOf());
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(sink, placeOf());
    }
    return false;
}

// A settings file that could not be written: an error of a real run, a warning of a dry run.
engine::Finding NotWritten(const RunState& state, const Place& place, engine::WriteFailure failure) {
    engine::Finding finding =
        OwnOnly(state.writer.IsDryRun() ? Severity::kWarning : Severity::kError, Rule::kSettingsNotWritten, place,
                kSettingsNotWritten, state.resource, engine::WriteFailureText(failure), place.file);
    finding.failure = failure;
    return finding;
}

// The host hears that the settings were forced, and why a file too large or a want of memory
// passed one over; qent hears as well that a file was not written, or written in place.
void ForceSettings(const RunState& state, const std::string& resourceDir, const Place& place) {
    const engine::SettingsOutcome settings = ForceSettingsFile(resourceDir, state.resource, state.writer);
    if (settings.failure == engine::WriteFailure::kTooLarge) ReportTooLarge(state.sink, place);
    if (settings.failure == engine::WriteFailure::kOutOfMemory) ReportOutOfMemory(state.sink, place);
    if (SettingChanged(settings))
        state.sink.Take(
            ForHost(Severity::kProgress, Rule::kSettingsForced, place, kDefaultsForced, kRule, state.resource, kRule));
    if (settings.failure != engine::WriteFailure::kNone) state.sink.Take(NotWritten(state, place, settings.failure));
    if (settings.inPlace)
        state.sink.Take(OwnOnly(Severity::kWarning, Rule::kRewrittenInPlace, place,
                                state.writer.IsDryRun() ? kRewrittenInPlaceDryRun : kRewrittenInPlace, place.file));
}

void RunResourceActions(const RunState& state) {
    const std::string& resourceDir = state.ResourceDir();
    if (!state.ResourceDirIsSafe()) {
        ReportUnreadable(state.sink, state.At(resourceDir));
        return;
    }
    const Place settings = state.At(text::ResourceSettingsPath(resourceDir, state.resource));
    const auto settingsPlace = [&]() -> const Place& { return settings; };
    RunStep(state.sink, settingsPlace, [&] { ForceSettings(state, resourceDir, settings); });
    if (CheckTargetDefinition(resourceDir.c_str(), state.resource.c_str(), state.writer) != 0)
        state.sink.Take(ForHost(Severity::kError, Rule::kIoTargetMissing, settings,
                                state.languageId == engine::kJapanese ? kMissingTargetJapanese : kMissingTargetEnglish,
                                state.resource));
}

void CopyRevisionFile(const RunState& state) {
    CString installPath;
    if (QentGetRegValue(QentLocalMachine, text::kGeneralKey, "InstallPath", installPath) != 0) return;
    const std::string destination = text::RevisionCopyPath(state.ResourceDir());
    if (!state.ResourceDirIsSafe()) {
        ReportUnreadable(state.sink, state.At(destination));
        return;
    }
    // A failed copy (no source, no resource directory) goes unreported.
    state.writer.CopyReplacing(text::RevisionFilePath(installPath.GetString()), destination);
}

// One pass over the node list from its start. Configuration and resource lines set the current
// names, in both passes alike; `act` sees every line after that, with all its fields taken already.
// A line whose work cannot be held in memory is reported against the node list, and the pass goes
// on with the next line.
template <typename Act>
void WalkNodes(text::LineReader& lines, const std::string& nodesFile, RunState& state, Act act) {
    size_t resourceLines = 0;
    size_t taskLines = 0;
    const auto nodeListPlace = [&] { return InputPlace(nodesFile); };
    std::string_view line;
    while (lines.Next(line)) {
        const NodeLine node = ReadNodeLine(line);
        RunStep(state.sink, nodeListPlace, [&] {
            if (node.kind == NodeKind::kConfiguration) state.configuration = node.name;
            if (node.kind == NodeKind::kResource) {
                state.resource = node.name;
                state.resourceIndex = resourceLines++;
            }
            if (node.kind == NodeKind::kConfiguration || node.kind == NodeKind::kResource) state.NamesChanged();
            if (node.kind == NodeKind::kTask) state.taskIndex = taskLines++;
            act(node);
        });
    }
}

// A name of the line that the code page cannot read; qent alone hears of it, once, in the resource
// pass.
void CheckName(const RunState& state, const NodeLine& node, const std::string& nodesFile, size_t line) {
    if (node.kind == NodeKind::kOther || IsTextOfCodePage(node.name, state.codePage)) return;
    const std::string name(node.name);
    Place place = state.At(nodesFile, node.kind == NodeKind::kTask ? name : std::string());
    place.line = static_cast<int>(line);
    if (node.kind == NodeKind::kConfiguration) place.resource.clear();
    if (node.kind == NodeKind::kConfiguration) place.resourceIndex.reset();
    state.sink.Take(OwnOnly(Severity::kWarning, Rule::kNameUnreadable, place, kNameUnreadable, name, place.line,
                            state.codePage, nodesFile));
}

void ResourcePass(text::LineReader& lines, const std::string& nodesFile, RunState& state) {
    WalkNodes(lines, nodesFile, state, [&](const NodeLine& node) {
        CheckName(state, node, nodesFile, lines.LineNumber());
        if (node.kind == NodeKind::kTask) ++state.outcome.tasks;
        if (node.kind != NodeKind::kResource) return;
        ++state.outcome.resources;
        state.Reached(std::string());
        // A type listed twice runs the actions twice. A line without a type has none to match,
        // not even the empty entry of a key without a value.
        bool selected = false;
        if (!node.resourceType.empty()) {
            for (const std::string& type : state.processorTypes) {
                if (type != node.resourceType) continue;
                selected = true;
                RunResourceActions(state);
            }
        }
        if (selected) ++state.outcome.selectedResources;
        CopyRevisionFile(state);
    });
    if (state.outcome.resources == 0)
        state.sink.Take(
            OwnOnly(Severity::kWarning, Rule::kNodeListEmpty, InputPlace(nodesFile), kNodeListEmpty, nodesFile));
}

void TaskPass(text::LineReader& lines, const std::string& nodesFile, RunState& state) {
    TaskFileRoom room;
    WalkNodes(lines, nodesFile, state, [&state, &room](const NodeLine& node) {
        if (node.kind != NodeKind::kTask) return;
        const std::string& resourceDir = state.ResourceDir();
        const std::string task(node.name);
        const std::string type(node.taskType);
        state.Reached(task);
        const auto place = [&] { return state.At(text::TaskSettingsPath(resourceDir, task), task); };
        if (!state.ResourceDirIsSafe() || !IsSafePathComponent(task, state.codePage)) {
            ReportUnreadable(state.sink, place());
            return;
        }
        const std::optional<size_t> taskIndex = task.empty() ? std::nullopt : std::optional<size_t>(state.taskIndex);
        const TaskToCheck check{state.languageId, state.configuration, resourceDir.c_str(), state.resource.c_str(),
                                task.c_str(),     type.c_str(),        state.resourceIndex, taskIndex};
        RunStep(state.sink, place, [&] { CheckTaskInterval(check, state.sink, room); });
    });
}

// The processor-type list; nothing when the INI file gave none, which has been reported.
std::optional<std::vector<std::string>> ProcessorTypesOf(const std::string& iniFile, engine::FindingSink& sink) {
    std::optional<std::vector<std::string>> types;
    const auto iniPlace = [&] { return InputPlace(iniFile); };
    if (!RunStep(sink, iniPlace, [&] { types = ReadProcessorTypes(iniFile); })) return std::nullopt;
    if (!types) ReportUnreadable(sink, iniPlace());
    return types;
}

}  // namespace

void RunProject(const engine::RunInputs& inputs, int32_t languageId, writes::Writer& writer, engine::FindingSink& sink,
                engine::RunOutcome& outcome) {
    std::optional<std::vector<std::string>> processorTypes = ProcessorTypesOf(inputs.iniFile, sink);
    if (!processorTypes) {
        // The host hears the same message either way; a file that opens is one without the section.
        if (platform::InputFile::Open(inputs.iniFile))
            outcome.noProcessorTypes = true;
        else
            outcome.unreadableInput = inputs.iniFile;
        return;
    }
    // The node list stays open for both passes and is read a line at a time, as a text-mode read
    // with the 2048-byte line buffer reads it.
    std::optional<platform::InputFile> nodes = platform::InputFile::Open(inputs.nodesFile);
    if (!nodes) {
        ReportUnreadable(sink, InputPlace(inputs.nodesFile));
        outcome.unreadableInput = inputs.nodesFile;
        return;
    }
    std::optional<text::LineReader> lines;
    const auto nodeListPlace = [&] { return InputPlace(inputs.nodesFile); };
    if (!RunStep(sink, nodeListPlace, [&] { lines.emplace(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ); }))
        return;
    RunState state{languageId,
                   inputs.project,
                   std::move(*processorTypes),
                   {},
                   {},
                   platform::AnsiCodePage(),
                   writer,
                   sink,
                   outcome,
                   std::nullopt,
                   0,
                   {},
                   false,
                   {}};
    state.NamesChanged();
    ResourcePass(*lines, inputs.nodesFile, state);
    outcome.taskCheckOff = IsTaskScanCheckIgnored() != 0;
    if (outcome.taskCheckOff || !lines->Rewind()) return;
    TaskPass(*lines, inputs.nodesFile, state);
}

}  // namespace qent

namespace qent::engine {

RunOutcome Run(const RunInputs& inputs, int32_t languageId, WriteMode mode, FindingSink& sink) {
    RunOutcome outcome;
    std::unique_ptr<writes::Writer> writer;
    try {
        writer = writes::MakeWriter(mode, sink.WantsChangeBytes());
        RunProject(inputs, languageId, *writer, sink, outcome);
    } catch (...) {
        // A run that cannot go on for want of memory just ends, with what it did so far.
    }
    if (writer) outcome.changes = writer->TakeChanges();
    return outcome;
}

}  // namespace qent::engine
