// `qent run`: one run of the engine, its findings reported as they come in the format asked for;
// with --check a dry run that writes nothing anywhere, followed by the files it would change.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "commands/baseline_file.h"
#include "commands/changed_files.h"
#include "commands/check_cache.h"
#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "common/unit_threads.h"
#include "engine.h"
#include "library/library.h"
#include "platform/platform.h"
#include "report/baseline.h"
#include "report/entries.h"
#include "report/report_sarif.h"
#include "report/report_set.h"

namespace qent::cli {

namespace {

namespace fs = std::filesystem;

std::string FolderUri(const std::string& folder) {
    return FileUri(folder.back() == '/' ? folder : folder + "/");
}

// Hands each finding to the report as it comes. A would-change finding comes just after its
// change, whose bytes make its diff when one was asked for.
class ReportSink : public engine::FindingSink {
public:
    ReportSink(Report& report, const FileNames& files, const RuleSelection& rules, EntryStamps& stamps, bool diff)
        : report_(report),
          files_(files),
          rules_(rules),
          stamps_(stamps),
          names_(report.NeedsPlaceNames()),
          diff_(diff) {}

    void Take(const engine::Finding& finding) override {
        const bool wouldChange = finding.rule == engine::Rule::kWouldChange;
        const engine::FileChange* change =
            wouldChange && change_ && change_->path == finding.file ? &*change_ : nullptr;
        Entry entry = wouldChange ? ChangeEntryOf(finding, change, files_) : EntryOf(finding, files_);
        if (wouldChange) change_.reset();
        if (!rules_.Reports(entry.rule)) return;
        stamps_.Stamp(entry);
        // A finding that the baseline accepts fails nothing.
        const bool counts = entry.baseline != BaselineState::kUnchanged;
        errors_ = errors_ || (counts && entry.kind == EntryKind::kError);
        changes_ = changes_ || (counts && entry.kind == EntryKind::kWouldChange);
        report_.Add(entry);
    }

    // Every line of the node list passes here: its names are converted only for a report that
    // shows them, while the task name alone tells a task line from a resource line.
    void Reached(const engine::Place& place) override {
        if (names_) {
            report_.Reach(PlaceOf(place));
            return;
        }
        Place reached;
        reached.index = place.index;
        if (!place.task.empty()) reached.task = AnsiToUtf8(place.task);
        report_.Reach(reached);
    }

    void Changed(const engine::FileChange& change) override {
        if (diff_) change_ = change;
    }
    bool WantsChanges() const override { return true; }
    bool WantsChangeBytes() const override { return diff_; }

    bool Errors() const { return errors_; }
    bool Changes() const { return changes_; }

private:
    Report& report_;
    const FileNames& files_;
    const RuleSelection& rules_;
    EntryStamps& stamps_;
    const bool names_;
    const bool diff_;
    std::optional<engine::FileChange> change_;  // the last change, until its finding comes
    bool errors_ = false;
    bool changes_ = false;
};

engine::RunInputs EngineInputs(const RunPaths& resolved) {
    return {Utf8ToAnsi(resolved.iniFile), Utf8ToAnsi(resolved.nodesFile), Utf8ToAnsi(resolved.project)};
}

ReportTarget TargetOf(const RunRequest& request, const FileNames& files, const engine::RunInputs& inputs,
                      std::ostream& out) {
    bool underRoot = false;
    ReportTarget target{out, false, 0, 0, FolderUri(files.Root()), files.Named(inputs.nodesFile, underRoot)};
    for (const ReportOrder& order : request.reports)
        target.terminal =
            target.terminal || (order.file.empty() && !order.toStandardError && order.format == ReportFormat::kText);
    target.terminal = target.terminal && platform::IsTerminal(platform::StandardStream::kOutput);
    // As every program that honours NO_COLOR: set and not empty, no colour.
    target.colour = target.terminal && platform::EnvironmentValue("NO_COLOR").empty();
    target.quiet = request.quiet;
    target.changesFail = request.failOn.changes;
    if (target.terminal) {
        // Only a terminal shows how far the run has come, against the counts of the node list:
        // one more read of it, and no other file.
        const engine::NodeListCounts counts = engine::CountNodeList(inputs.nodesFile);
        target.plannedResources = counts.resources;
        target.plannedTasks = counts.tasks;
    }
    return target;
}

// The exit code of a run that is over; an input that could not be read is named on `err`.
int ExitCodeOfRun(const RunRequest& request, const engine::RunOutcome& outcome, const engine::RunInputs& inputs,
                  const ReportSink& sink, std::ostream& err) {
    switch (outcome.unreadableInput) {
        case engine::RunInput::kNone:
            break;
        case engine::RunInput::kIniFile:
            err << "qent: cannot read the INI file " << PrintableText(AnsiToUtf8(inputs.iniFile)) << "\n";
            return kExitCannotStart;
        case engine::RunInput::kNodeList:
            err << "qent: cannot read the node list " << PrintableText(AnsiToUtf8(inputs.nodesFile)) << "\n";
            return kExitCannotStart;
        case engine::RunInput::kProjectFolder:
            err << "qent: cannot read the project folder " << PrintableText(AnsiToUtf8(inputs.project)) << "\n";
            return kExitCannotStart;
    }
    return ExitCodeOf(sink.Errors() && request.failOn.errors, sink.Changes() && request.failOn.changes);
}

// What the files of `qent run --check -- FILES` mean to the project of `inputs`.
ChangedFilesQuery QueryOf(const RunRequest& request, const engine::RunInputs& inputs) {
    ChangedFilesQuery query;
    for (const std::string& file : request.files) query.files.push_back(Utf8ToAnsi(file));
    query.wholeProject = {inputs.iniFile, inputs.nodesFile, Utf8ToAnsi(request.projectFile)};
    query.revisionSource = engine::ReadSetup().revisionFile;
    return query;
}

// The threads of a run: as --jobs says, else as many as the processors that qent may use; a
// baseline's run keeps to one.
size_t JobsOf(const RunRequest& request) {
    if (request.jobs != 0) return request.jobs;
    if (!request.recordBaseline.empty()) return 1;
    return std::min(platform::UsableProcessors(), kMostJobs);
}

// One thread runs the units as the hook runs them, call for call; more run them on threads of
// qent's own, fewer when a thread cannot be started.
engine::RunOutcome RunEngine(const RunRequest& request, const engine::RunInputs& inputs, engine::WriteMode mode,
                             engine::FindingSink& sink) {
    const size_t jobs = JobsOf(request);
    if (jobs > 1) {
        UnitThreads threads(sink, jobs);
        if (threads.Threads() > 1) return engine::Run(inputs, request.languageId, mode, sink, nullptr, &threads);
    }
    return engine::Run(inputs, request.languageId, mode, sink);
}

}  // namespace

int CheckRunInputs(const RunPaths& resolved, std::ostream& err) {
    if (const std::string missing = MissingItems(resolved); !missing.empty()) {
        err << "qent: the argument string lacks " << missing << " (or leaves them empty); a run needs "
            << "INIFILE=\"F\" NODES=\"F\" PROJECT=\"D\", or --ini, --nodes and --project\n";
        return kExitUsage;
    }
    // A code page that cannot be converted spells no folder; it is said as such next.
    if (!resolved.unplaced.empty() && !platform::AnsiCodePageProblem()) {
        err << "qent: " << PrintableText(resolved.unplaced) << "\n";
        return kExitCannotStart;
    }
    std::error_code failed;
    // A backslash separates folders on both builds, as in the paths that the library opens.
    const fs::path project = fs::u8path(Slashed(resolved.project));
    if (!fs::exists(project, failed)) {
        err << "qent: the project folder " << PrintableText(resolved.project) << " does not exist\n";
        return kExitCannotStart;
    }
    if (!fs::is_directory(project, failed)) {
        err << "qent: the project folder " << PrintableText(resolved.project) << " is not a folder\n";
        return kExitCannotStart;
    }
    return kExitClean;
}

int Run(const RunRequest& request, std::ostream& out, std::ostream& err) {
    const engine::Setup setup = engine::ReadSetup();
    if (const std::string& problem = setup.storeProblem; !problem.empty()) {
        err << "qent: " << PrintableText(AnsiToUtf8(problem)) << "\n";
        return kExitCannotStart;
    }
    const engine::RunInputs inputs = EngineInputs(request.paths);
    const FileNames files(request.root, AnsiToUtf8(inputs.project));
    std::vector<ReportOrder> orders = request.reports;
    if (request.diff) orders.push_back({ReportFormat::kDiff, request.diffFile});
    ReportSet reports;
    std::string error;
    if (!reports.Open(orders, TargetOf(request, files, inputs, out), err, error)) {
        err << "qent: " << PrintableText(error) << "\n";
        return kExitCannotStart;
    }
    std::optional<BaselineComparison> baseline;
    if (!request.baseline.empty() && !ReadBaselineFile(request.baseline, baseline, err)) return kExitCannotStart;
    EntryStamps stamps(std::move(baseline), !request.recordBaseline.empty());
    ReportSink sink(reports, files, request.rules, stamps, request.check && request.diff);

    reports.Start();
    const engine::WriteMode mode = request.check ? engine::WriteMode::kDryRun : engine::WriteMode::kReal;
    const auto started = std::chrono::steady_clock::now();
    std::optional<ChangedFiles> only;
    if (request.onlyFiles) only.emplace(inputs, request.languageId, QueryOf(request, inputs));
    if (only) only->Forward(sink);
    std::unique_ptr<CheckCache> cache;
    if (!only && request.check && !request.cacheFolder.empty())
        cache = OpenCheckCache(request.cacheFolder, inputs, request.languageId, setup, request.diff, err);
    // Files of no unit: nothing to run, nothing found.
    const bool runs = !only || only->Unwalked() || only->Chosen() > 0;
    engine::RunOutcome outcome;
    if (only) {
        outcome = runs ? engine::Run(inputs, request.languageId, mode, *only, &*only) : only->Walked();
    } else if (cache) {
        outcome = engine::Run(inputs, request.languageId, mode, cache->Over(sink), &cache->Observer());
        outcome.changes += cache->ServedChanges();
        cache->Save(outcome, err);
    } else {
        outcome = RunEngine(request, inputs, mode, sink);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    int exitCode = runs ? ExitCodeOfRun(request, outcome, inputs, sink, err) : kExitClean;
    if (!request.recordBaseline.empty() && exitCode != kExitCannotStart)
        exitCode = WriteBaselineFile(request.recordBaseline, stamps.Kept(), out, err);
    const std::optional<size_t> absent = stamps.Absent([&](const AcceptedFinding& finding) {
        return request.rules.Reports(finding.rule) &&
               (!only || only->RanUnitOf(finding.configuration, finding.resource, finding.task));
    });
    const size_t changes = runs ? outcome.changes : 0;
    RunSummary summary{outcome.resources,      outcome.tasks, outcome.taskCheckOff,
                       outcome.throughProject, exitCode,      changes,
                       request.check,          took.count(),  absent};
    if (only) summary.units = RunSummary::Units{only->Chosen(), only->Units()};
    reports.Finish(summary);
    return exitCode;
}

}  // namespace qent::cli
