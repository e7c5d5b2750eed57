// `qent run`: one run of the engine, its findings reported as they come in the format asked for;
// with --check a dry run that writes nothing anywhere, followed by the files it would change.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "commands/baseline_file.h"
#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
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

// Hands each finding to the report as it comes, and remembers what each file's findings concern,
// so that a file the run would change is reported against the same resource.
class ReportSink : public engine::FindingSink {
public:
    ReportSink(Report& report, const FileNames& files, const RuleSelection& rules, EntryStamps& stamps)
        : report_(report), files_(files), rules_(rules), stamps_(stamps), names_(report.NeedsPlaceNames()) {}

    void Take(const engine::Finding& finding) override {
        Entry entry = EntryOf(finding, files_);
        if (!finding.file.empty()) concerns_[finding.file] = ConcernOf(entry);
        if (!rules_.Reports(entry.rule)) return;
        Add(entry);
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

    void AddChange(const engine::FileChange& change, bool diff) {
        if (!rules_.Reports(engine::RuleId(engine::Rule::kWouldChange))) return;
        Entry entry = ChangeEntryOf(change, files_, diff);
        if (const auto concern = concerns_.find(change.path); concern != concerns_.end()) {
            const Concern& same = concern->second;
            entry.configuration = same.configuration;
            entry.resource = same.resource;
            entry.task = same.task;
            entry.resourceIndex = same.resourceIndex;
            entry.taskIndex = same.taskIndex;
        }
        Add(entry);
    }

    bool Errors() const { return errors_; }
    bool Changes() const { return changes_; }

private:
    // A finding that the baseline accepts fails nothing.
    void Add(Entry& entry) {
        stamps_.Stamp(entry);
        const bool counts = entry.baseline != BaselineState::kUnchanged;
        errors_ = errors_ || (counts && entry.kind == EntryKind::kError);
        changes_ = changes_ || (counts && entry.kind == EntryKind::kWouldChange);
        report_.Add(entry);
    }

    // What the last finding about a file concerns.
    struct Concern {
        std::string configuration, resource, task;
        std::optional<size_t> resourceIndex, taskIndex;
    };
    static Concern ConcernOf(const Entry& entry) {
        return {entry.configuration, entry.resource, entry.task, entry.resourceIndex, entry.taskIndex};
    }

    Report& report_;
    const FileNames& files_;
    const RuleSelection& rules_;
    EntryStamps& stamps_;
    const bool names_;
    std::unordered_map<std::string, Concern> concerns_;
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
    target.terminal = target.terminal && StandardOutputIsTerminal();
    // As every program that honours NO_COLOR: set and not empty, no colour.
    target.colour = target.terminal && platform::EnvironmentValue("NO_COLOR").empty();
    target.quiet = request.quiet;
    if (target.terminal) {
        // Only a terminal shows how far the run has come, against the counts of the node list.
        const engine::ProjectSurvey survey = engine::SurveyProject(inputs);
        target.plannedResources = survey.resources;
        target.plannedTasks = survey.tasks;
    }
    return target;
}

// The exit code of a run that is over; an input that could not be read is named on `err`.
int ExitCodeOfRun(const RunRequest& request, const engine::RunOutcome& outcome, const engine::RunInputs& inputs,
                  const ReportSink& sink, std::ostream& err) {
    if (!outcome.unreadableInput.empty()) {
        err << "qent: cannot read the " << (outcome.unreadableInput == inputs.iniFile ? "INI file " : "node list ")
            << PrintableText(AnsiToUtf8(outcome.unreadableInput)) << "\n";
        return kExitCannotStart;
    }
    return ExitCodeOf(sink.Errors() && request.failOn.errors, sink.Changes() && request.failOn.changes);
}

}  // namespace

int CheckRunInputs(const RunPaths& paths, std::ostream& err) {
    const RunPaths resolved = Resolved(paths);
    if (const std::string missing = MissingItems(resolved); !missing.empty()) {
        err << "qent: the argument string lacks " << missing << " (or leaves them empty); a run needs "
            << "INIFILE=\"F\" NODES=\"F\" PROJECT=\"D\", or --ini, --nodes and --project\n";
        return kExitUsage;
    }
    // A code page that cannot be converted spells no folder; it is said as such next.
    if (!resolved.unplaced.empty() && !CodePageProblem()) {
        err << "qent: " << PrintableText(resolved.unplaced) << "\n";
        return kExitCannotStart;
    }
    std::error_code failed;
    const fs::path project = FileSystemPath(resolved.project);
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
    if (const std::string problem = engine::ReadSetup().storeProblem; !problem.empty()) {
        err << "qent: " << PrintableText(AnsiToUtf8(problem)) << "\n";
        return kExitCannotStart;
    }
    const engine::RunInputs inputs = EngineInputs(Resolved(request.paths));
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
    ReportSink sink(reports, files, request.rules, stamps);

    reports.Start();
    const engine::WriteMode mode = request.check ? engine::WriteMode::kDryRun : engine::WriteMode::kReal;
    const auto started = std::chrono::steady_clock::now();
    const engine::RunOutcome outcome = engine::Run(inputs, request.languageId, mode, sink);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (request.check)
        for (const engine::FileChange& change : outcome.changes) sink.AddChange(change, request.diff);
    int exitCode = ExitCodeOfRun(request, outcome, inputs, sink, err);
    if (!request.recordBaseline.empty() && exitCode != kExitCannotStart)
        exitCode = WriteBaselineFile(request.recordBaseline, stamps.Kept(), out, err);
    reports.Finish({outcome.resources, outcome.tasks, outcome.taskCheckOff,
                    outcome.unreadableInput.empty() && !outcome.noProcessorTypes, exitCode, outcome.changes.size(),
                    request.check, took.count(),
                    stamps.Absent([&](const std::string& rule) { return request.rules.Reports(rule); })});
    return exitCode;
}

}  // namespace qent::cli
