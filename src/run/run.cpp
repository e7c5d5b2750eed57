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
#include "run/node_walk.h"
#include "run/processor_types.h"
#include "run/run_unit.h"
#include "run/same_file.h"
#include "settings/set_defaults.h"
#include "settings/target_check.h"
#include "tasks/task_interval.h"
#include "text/text.h"

namespace qent {

namespace {

using engine::Rule;
using engine::Severity;
using findings::ForHost;
using findings::ForQentOnly;
using findings::Place;

Place InputPlace(const std::string& file) {
    return Place{{}, {}, {}, file, 0, std::nullopt, std::nullopt};
}

// Where a finding of the line points: its names and place, and `file`.
Place At(const WalkedLine& line, std::string file, std::string task = std::string()) {
    Place place{std::string(line.configuration),
                std::string(line.resource),
                std::move(task),
                std::move(file),
                0,
                line.resourceIndex,
                std::nullopt};
    if (!place.task.empty()) place.taskIndex = line.taskIndex;
    return place;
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
engine::Finding NotWritten(const RunContext& context, const Place& place, engine::WriteFailure failure) {
    engine::Finding finding =
        ForQentOnly(context.writer.IsDryRun() ? Severity::kWarning : Severity::kError, Rule::kSettingsNotWritten, place,
                    kSettingsNotWritten, place.resource, engine::WriteFailureText(failure), place.file);
    finding.failure = failure;
    return finding;
}

// The host hears that the settings were forced, and why a file too large or a want of memory
// passed one over; qent hears as well that a file was not written, or written in place.
void ForceSettings(const RunContext& context, const WalkedLine& line, const Place& place, engine::FindingSink& sink) {
    const engine::SettingsOutcome settings =
        ForceSettingsFile(std::string(line.resourceDir), place.resource, context.writer);
    if (settings.failure == engine::WriteFailure::kTooLarge) ReportTooLarge(sink, place);
    if (settings.failure == engine::WriteFailure::kOutOfMemory) ReportOutOfMemory(sink, place);
    if (SettingChanged(settings))
        sink.Take(ForHost(Severity::kProgress, Rule::kSettingsForced, place, kDefaultsForced, kProgressDivider,
                          place.resource, kProgressDivider));
    if (settings.failure != engine::WriteFailure::kNone) sink.Take(NotWritten(context, place, settings.failure));
    if (settings.inPlace)
        sink.Take(ForQentOnly(Severity::kWarning, Rule::kRewrittenInPlace, place,
                              context.writer.IsDryRun() ? kRewrittenInPlaceDryRun : kRewrittenInPlace, place.file));
}

void RunResourceActions(const RunContext& context, const WalkedLine& line, engine::FindingSink& sink) {
    const std::string resourceDir(line.resourceDir);
    if (!line.namesSafe) {
        ReportUnreadable(sink, At(line, resourceDir));
        return;
    }
    const Place settings = At(line, layout::ResourceSettingsPath(resourceDir, line.resource));
    const auto settingsPlace = [&]() -> const Place& { return settings; };
    RunStep(sink, settingsPlace, [&] { ForceSettings(context, line, settings, sink); });
    if (CheckTargetDefinition(resourceDir.c_str(), settings.resource.c_str(), context.writer) != 0)
        sink.Take(ForHost(Severity::kError, Rule::kIoTargetMissing, settings,
                          context.languageId == engine::kJapanese ? kMissingTargetJapanese : kMissingTargetEnglish,
                          settings.resource));
}

// The installation path, read afresh for every resource line; nothing when it cannot be read.
std::optional<std::string> InstallPath() {
    CString installPath;
    if (QentGetRegValue(QentLocalMachine, layout::kGeneralKey, "InstallPath", installPath) != 0) return std::nullopt;
    return std::string(installPath.GetString());
}

void CopyRevisionFile(const RunContext& context, const WalkedLine& line, engine::FindingSink& sink) {
    const std::optional<std::string> installPath = InstallPath();
    if (!installPath) return;
    const std::string destination = layout::RevisionCopyPath(line.resourceDir);
    if (!line.namesSafe) {
        ReportUnreadable(sink, At(line, destination));
        return;
    }
    // A failed copy (no source, no resource directory) goes unreported.
    context.writer.CopyReplacing(layout::RevisionFilePath(*installPath), destination);
}

// A name of the line that the code page cannot read; qent alone hears of it, once, in the resource
// pass.
void CheckName(const RunContext& context, const WalkedLine& line, engine::FindingSink& sink) {
    const NodeLine& node = line.node;
    if (node.kind == NodeKind::kOther || IsTextOfCodePage(node.name, context.codePage)) return;
    const std::string name(node.name);
    Place place = At(line, context.nodesFile, node.kind == NodeKind::kTask ? name : std::string());
    place.line = static_cast<int>(line.lineNumber);
    if (node.kind == NodeKind::kConfiguration) place.resource.clear();
    if (node.kind == NodeKind::kConfiguration) place.resourceIndex.reset();
    sink.Take(ForQentOnly(Severity::kWarning, Rule::kNameUnreadable, place, kNameUnreadable, name, place.line,
                          context.codePage, context.nodesFile));
}

// Tells the sink that the run got to the line, with the names it leaves.
void Reach(RunContext& context, const WalkedLine& line, std::string_view task, engine::FindingSink& sink) {
    engine::Place& reached = context.reached;
    if (reached.configuration != line.configuration) reached.configuration = line.configuration;
    if (reached.resource != line.resource) reached.resource = line.resource;
    reached.task = task;
    reached.index = task.empty() ? line.resourceIndex.value_or(0) : line.taskIndex;
    reached.resourceIndex = task.empty() ? std::nullopt : line.resourceIndex;
    sink.Reached(reached);
}

}  // namespace

std::vector<std::string> RunUnit::MayTouch(std::vector<std::string>* mayWrite) const {
    std::vector<std::string> paths;
    const NodeLine& node = line_.node;
    if (!line_.namesSafe) return paths;
    const auto add = [&](std::string path, bool written) {
        if (written && mayWrite != nullptr) mayWrite->push_back(path);
        paths.push_back(std::move(path));
    };
    if (pass_ == Pass::kResources && node.kind == NodeKind::kResource) {
        if (line_.listedTimes > 0) add(layout::ResourceSettingsPath(line_.resourceDir, line_.resource), true);
        if (const std::optional<std::string> installPath = InstallPath()) {
            // The revision file's source is only read, by every resource line.
            add(layout::RevisionFilePath(*installPath), false);
            add(layout::RevisionCopyPath(line_.resourceDir), true);
        }
    }
    if (pass_ == Pass::kTasks && node.kind == NodeKind::kTask && IsSafePathComponent(node.name, context_.codePage))
        add(layout::TaskSettingsPath(line_.resourceDir, node.name), true);
    return paths;
}

void RunUnit::Run(engine::FindingSink& sink, std::vector<writes::OpenedFile>* opened) const {
    context_.writer.Direct(&sink, writes::ChangePlace{line_.configuration, line_.resource, line_.resourceIndex},
                           opened);
    if (pass_ == Pass::kResources)
        RunResourceLine(sink);
    else
        RunTaskLine(sink);
}

void RunUnit::ReachOnly(engine::FindingSink& sink) const {
    if (pass_ == Pass::kResources && line_.node.kind == NodeKind::kResource) Reach(context_, line_, {}, sink);
    if (pass_ == Pass::kTasks && line_.node.kind == NodeKind::kTask) Reach(context_, line_, line_.node.name, sink);
}

engine::UnitOfWork RunUnit::Public(bool withReach) const {
    engine::UnitOfWork unit;
    unit.taskPass = pass_ == Pass::kTasks;
    unit.index = index_;
    unit.lineNumber = line_.lineNumber;
    switch (line_.node.kind) {
        case NodeKind::kConfiguration:
            unit.line = engine::UnitOfWork::LineKind::kConfiguration;
            break;
        case NodeKind::kResource:
            unit.line = engine::UnitOfWork::LineKind::kResource;
            break;
        case NodeKind::kTask:
            unit.line = engine::UnitOfWork::LineKind::kTask;
            break;
        case NodeKind::kOther:
            unit.line = engine::UnitOfWork::LineKind::kOther;
            break;
    }
    unit.name = line_.node.name;
    unit.resourceType = line_.node.resourceType;
    unit.taskType = line_.node.taskType;
    unit.configuration = line_.configuration;
    unit.resource = line_.resource;
    unit.resourceDir = line_.resourceDir;
    unit.namesSafe = line_.namesSafe;
    unit.listedTimes = line_.listedTimes;
    unit.resourceIndex = line_.resourceIndex;
    unit.taskIndex = line_.taskIndex;
    if (withReach) unit.mayTouch = MayTouch(&unit.mayWrite);
    return unit;
}

std::vector<std::string> RunUnit::FileKeys() const {
    std::vector<std::string> keys;
    const NodeLine& node = line_.node;
    if (!line_.namesSafe) return keys;
    const unsigned codePage = context_.codePage;
    if (pass_ == Pass::kResources && node.kind == NodeKind::kResource) {
        if (line_.listedTimes > 0)
            keys.push_back(FileKey(layout::ResourceSettingsPath(line_.resourceDir, line_.resource), codePage));
        keys.push_back(FileKey(layout::RevisionCopyPath(line_.resourceDir), codePage));
    }
    if (pass_ == Pass::kTasks && node.kind == NodeKind::kTask && IsSafePathComponent(node.name, codePage))
        keys.push_back(FileKey(layout::TaskSettingsPath(line_.resourceDir, node.name), codePage));
    return keys;
}

void RunUnit::RunResourceLine(engine::FindingSink& sink) const {
    CheckName(context_, line_, sink);
    if (line_.node.kind != NodeKind::kResource) return;
    Reach(context_, line_, std::string_view(), sink);
    // A type listed twice runs the actions twice.
    for (size_t time = 0; time < line_.listedTimes; ++time) RunResourceActions(context_, line_, sink);
    CopyRevisionFile(context_, line_, sink);
}

void RunUnit::RunTaskLine(engine::FindingSink& sink) const {
    if (line_.node.kind != NodeKind::kTask) return;
    const std::string resourceDir(line_.resourceDir);
    const std::string task(line_.node.name);
    const std::string type(line_.node.taskType);
    const std::string resource(line_.resource);
    Reach(context_, line_, task, sink);
    const auto place = [&] { return At(line_, layout::TaskSettingsPath(resourceDir, task), task); };
    if (!line_.namesSafe || !IsSafePathComponent(task, context_.codePage)) {
        ReportUnreadable(sink, place());
        return;
    }
    const std::optional<size_t> taskIndex = task.empty() ? std::nullopt : std::optional<size_t>(line_.taskIndex);
    const TaskToCheck check{context_.languageId, line_.configuration, resourceDir.c_str(), resource.c_str(),
                            task.c_str(),        type.c_str(),        line_.resourceIndex, taskIndex};
    RunStep(sink, place, [&] {
        const int32_t read = CheckTaskInterval(check, sink, context_.room);
        context_.writer.Opened(context_.room.path, read != -1);
    });
}

namespace {

// Passes everything on to the sink, and notes whether memory ran short on the way.
class MemoryWatch final : public engine::FindingSink {
public:
    explicit MemoryWatch(engine::FindingSink& sink) : sink_(sink) {}
    void Take(const engine::Finding& finding) override {
        ranShort_ = ranShort_ || finding.rule == Rule::kOutOfMemory;
        sink_.Take(finding);
    }
    void Reached(const engine::Place& place) override { sink_.Reached(place); }
    void Changed(const engine::FileChange& change) override { sink_.Changed(change); }
    bool WantsChanges() const override { return sink_.WantsChanges(); }
    bool WantsChangeBytes() const override { return sink_.WantsChangeBytes(); }
    bool ReachesUncheckedTasks() const override { return sink_.ReachesUncheckedTasks(); }
    bool RanShort() const { return ranShort_; }

private:
    engine::FindingSink& sink_;
    bool ranShort_ = false;
};

// A unit that runs on another thread: it owns a copy of what the walk gave its line, a context of
// its own (writer, task-file room, reached names) and its number in the run.
class DetachedUnit {
public:
    DetachedUnit(Pass pass, const WalkedLine& line, const RunContext& shared, size_t index)
        : name_(line.node.name),
          resourceType_(line.node.resourceType),
          taskType_(line.node.taskType),
          configuration_(line.configuration),
          resource_(line.resource),
          resourceDir_(line.resourceDir),
          line_(line),
          writer_(shared.writer.ForUnit()),
          context_{shared.languageId, shared.codePage, shared.nodesFile, *writer_, {}, {}, 0},
          unit_(pass, line_, context_, index) {
        line_.node.name = name_;
        line_.node.resourceType = resourceType_;
        line_.node.taskType = taskType_;
        line_.configuration = configuration_;
        line_.resource = resource_;
        line_.resourceDir = resourceDir_;
    }
    DetachedUnit(const DetachedUnit&) = delete;
    DetachedUnit& operator=(const DetachedUnit&) = delete;

    const RunUnit& Unit() const { return unit_; }

    // The unit's work, on the calling thread; a step that cannot be held in memory is reported
    // against the node list, as the run reports it. The first time, a unit that ran short of
    // memory and wrote no file takes back its plans and says so, to be run again alone.
    engine::UnitExecutor::End Run(engine::FindingSink& sink) {
        MemoryWatch watched(sink);
        {
            const platform::UnitScope scope(unit_.Index());
            RunStep(
                watched, [&] { return InputPlace(context_.nodesFile); }, [&] { unit_.Run(watched, nullptr); });
            writer_->Direct(nullptr, writes::ChangePlace{}, nullptr);
        }
        const bool first = !ranBefore_;
        ranBefore_ = true;
        if (first && watched.RanShort() && writer_->Undo()) return engine::UnitExecutor::End::kShortOfMemory;
        return engine::UnitExecutor::End::kDone;
    }

private:
    const std::string name_, resourceType_, taskType_, configuration_, resource_, resourceDir_;
    WalkedLine line_;
    const std::unique_ptr<writes::Writer> writer_;
    RunContext context_;
    const RunUnit unit_;
    bool ranBefore_ = false;
};

// The unit of the walk's line handed over to `executor`.
void HandOver(Pass pass, const WalkedLine& line, RunContext& context, engine::UnitExecutor& executor) {
    auto detached = std::make_shared<DetachedUnit>(pass, line, context, context.units++);
    const RunUnit& unit = detached->Unit();
    executor.Execute(unit.Public(false), unit.FileKeys(),
                     [detached](engine::FindingSink& sink) { return detached->Run(sink); });
}

// The resource pass counts the node list's resource and task lines for the outcome.
void CountLine(Pass pass, const WalkedLine& line, engine::RunOutcome& outcome) {
    if (pass != Pass::kResources) return;
    if (line.node.kind == NodeKind::kTask) ++outcome.tasks;
    if (line.node.kind != NodeKind::kResource) return;
    ++outcome.resources;
    if (line.listedTimes > 0) ++outcome.selectedResources;
}

// One pass over the node list from its start, each line's unit handed over to `executor`, which
// runs them beside one another and tells the sink of each in order. What the pass itself reports
// waits until the sink has heard every unit before it.
void RunPassThrough(NodeWalk& walk, Pass pass, RunContext& context, engine::FindingSink& sink,
                    engine::RunOutcome& outcome, engine::UnitExecutor& executor) {
    const auto nodeListPlace = [&] {
        executor.Finish();
        return InputPlace(context.nodesFile);
    };
    while (walk.Read()) {
        RunStep(sink, nodeListPlace, [&] {
            walk.Enter();
            const WalkedLine& line = walk.Line();
            CountLine(pass, line, outcome);
            HandOver(pass, line, context, executor);
        });
    }
    executor.Finish();
}

// One pass over the node list from its start, a unit for each line. A line whose work cannot be
// held in memory is reported against the node list, and the pass goes on with the next line.
void RunPass(NodeWalk& walk, Pass pass, RunContext& context, engine::FindingSink& sink, engine::RunOutcome& outcome,
             UnitWatch* watch, engine::UnitExecutor* executor) {
    if (executor != nullptr && watch == nullptr) {
        RunPassThrough(walk, pass, context, sink, outcome, *executor);
        return;
    }
    const auto nodeListPlace = [&] { return InputPlace(context.nodesFile); };
    while (walk.Read()) {
        RunStep(sink, nodeListPlace, [&] {
            walk.Enter();
            const WalkedLine& line = walk.Line();
            CountLine(pass, line, outcome);
            const RunUnit unit(pass, line, context);
            // The unit's platform calls count for it, so that a test can fail call k of unit u.
            const platform::UnitScope scope(unit.Index());
            if (watch == nullptr) {
                unit.Run(sink, nullptr);
                return;
            }
            std::vector<writes::OpenedFile> opened;
            if (!watch->Before(unit, sink)) {
                unit.ReachOnly(sink);
                return;
            }
            unit.Run(sink, &opened);
            watch->After(unit, opened);
        });
    }
    context.writer.Direct(&sink, writes::ChangePlace{}, nullptr);
}

// With the task check off: each task line reached, none of them checked, nothing read but the node
// list, so that a report can say of each that it was not checked.
void ReachTasks(NodeWalk& walk, RunContext& context, engine::FindingSink& sink) {
    const auto nodeListPlace = [&] { return InputPlace(context.nodesFile); };
    while (walk.Read()) {
        RunStep(sink, nodeListPlace, [&] {
            walk.Enter();
            const WalkedLine& line = walk.Line();
            if (line.node.kind == NodeKind::kTask) Reach(context, line, line.node.name, sink);
        });
    }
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
                engine::RunOutcome& outcome, UnitWatch* watch, engine::UnitExecutor* executor) {
    const std::optional<std::vector<std::string>> processorTypes = ProcessorTypesOf(inputs.iniFile, sink);
    if (!processorTypes) {
        // The host hears the same message either way; a file that opens is one without the section.
        if (!platform::InputFile::Open(inputs.iniFile)) outcome.unreadableInput = engine::RunInput::kIniFile;
        return;
    }
    // The node list stays open for both passes and is read a line at a time, as a text-mode read
    // with the 2048-byte line buffer reads it.
    std::optional<platform::InputFile> nodes = platform::InputFile::Open(inputs.nodesFile);
    if (!nodes) {
        ReportUnreadable(sink, InputPlace(inputs.nodesFile));
        outcome.unreadableInput = engine::RunInput::kNodeList;
        return;
    }
    std::optional<text::LineReader> lines;
    const auto nodeListPlace = [&] { return InputPlace(inputs.nodesFile); };
    if (!RunStep(sink, nodeListPlace, [&] { lines.emplace(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ); }))
        return;
    outcome.throughProject = true;
    const unsigned codePage = platform::AnsiCodePage();
    RunContext context{languageId, codePage, inputs.nodesFile, writer, {}, {}, 0};
    NodeWalk walk(*lines, inputs.project, *processorTypes, codePage);
    RunPass(walk, Pass::kResources, context, sink, outcome, watch, executor);
    if (outcome.resources == 0)
        sink.Take(ForQentOnly(Severity::kWarning, Rule::kNodeListEmpty, InputPlace(inputs.nodesFile), kNodeListEmpty,
                              inputs.nodesFile));
    outcome.taskCheckOff = IsTaskScanCheckIgnored() != 0;
    if ((outcome.taskCheckOff && !sink.ReachesUncheckedTasks()) || !walk.Rewind()) return;
    if (outcome.taskCheckOff)
        ReachTasks(walk, context, sink);
    else
        RunPass(walk, Pass::kTasks, context, sink, outcome, watch, executor);
}

}  // namespace qent

namespace qent::engine {

namespace {

// A face's observer as the run's own watch of its units.
class ObservedUnits final : public UnitWatch {
public:
    explicit ObservedUnits(UnitObserver& observer) : observer_(observer) {}
    bool Before(const RunUnit& unit, FindingSink& sink) override {
        shown_ = unit.Public();
        return observer_.Runs(shown_, sink);
    }
    void After(const RunUnit& /*unit*/, const std::vector<writes::OpenedFile>& opened) override {
        observer_.Ran(shown_, opened);
    }

private:
    UnitObserver& observer_;
    UnitOfWork shown_;
};

}  // namespace

std::optional<std::vector<std::string>> ProcessorTypes(const std::string& iniFile) {
    try {
        return ReadProcessorTypes(iniFile);
    } catch (...) {
        return std::nullopt;
    }
}

RunOutcome Run(const RunInputs& inputs, int32_t languageId, WriteMode mode, FindingSink& sink, UnitObserver* observer,
               UnitExecutor* executor) {
    RunOutcome outcome;
    std::unique_ptr<writes::Writer> writer;
    try {
        writer = writes::MakeWriter(mode);
        std::optional<ObservedUnits> watch;
        if (observer != nullptr) watch.emplace(*observer);
        RunProject(inputs, languageId, *writer, sink, outcome, watch ? &*watch : nullptr, executor);
    } catch (...) {
        // A run that cannot go on for want of memory just ends, with what it did so far: the
        // units handed over still finish and are told.
        try {
            if (executor != nullptr) executor->Finish();
        } catch (...) {
        }
    }
    if (writer) outcome.changes = writer->Changes();
    return outcome;
}

}  // namespace qent::engine
