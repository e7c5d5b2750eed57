// The report of a call in one of its formats. Each entry is handed over as it comes; the line
// formats write it at once, the whole-document formats when the call is over.
#ifndef QENT_CLI_REPORT_H
#define QENT_CLI_REPORT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace qent::cli {

// kDiff is --diff's: the unified diffs of the files that --check finds would change, and nothing else.
enum class ReportFormat { kText, kJson, kJsonLines, kSarif, kJUnit, kGitHub, kGitLab, kHtml, kDiff };

// "text", "json", "jsonl", "sarif", "junit", "github", "gitlab" or "html".
std::optional<ReportFormat> ReportFormatNamed(std::string_view name);

enum class EntryKind { kProgress, kWarning, kError, kWouldChange };

// "progress", "warning", "error" or "would change": the `kind` of the JSON forms and the text
// lines' prefix.
const char* KindName(EntryKind kind);

// "progress", "warning", "error", or "change" for a file that the call would change: the
// `severity` of the JSON forms and the HTML page.
const char* SeverityName(EntryKind kind);

// How a finding stands against the baseline that a run compares with (--baseline).
enum class BaselineState {
    kNotCompared,  // the run has no baseline
    kNew,          // the baseline does not hold it: it counts for --fail-on
    kUnchanged,    // the baseline holds it: accepted, it fails nothing
};

// "new" or "unchanged"; nothing when the run compares with no baseline.
std::optional<std::string> BaselineStateName(BaselineState state);

// A finding of the engine or a file that the call would change, in UTF-8, as the reports show it.
struct Entry {
    EntryKind kind = EntryKind::kError;
    std::string rule;  // empty when the call gives none (a library driven as a host drives it)
    int32_t code = 0;  // the error callback's code
    std::string text;  // for a would-change entry, the file's path
    std::string configuration, resource, task;
    std::optional<size_t> resourceIndex, taskIndex;  // the node list's resource and task lines, from 0
    // The file, relative to the reports' root with '/' separators when it lies under it, else its
    // whole path with '/' separators. Empty when the entry names no file.
    std::string file;
    bool fileUnderRoot = false;
    int line = 0;      // 1-based; 0 when there is none
    std::string diff;  // a would-change entry's unified diff, when one was asked for
    // What the entry's fingerprint follows it by, besides its rule and names: its file as the
    // root names it, else as the project folder does, else its base name ('/' separators), and
    // the bytes of its line (task-interval-unit) as the file holds them.
    std::string stableFile;
    std::string lineContent;
    std::string fingerprint;  // the same in every report of a run (Fingerprints)
    BaselineState baseline = BaselineState::kNotCompared;
};

// A resource line (task empty) or task line of the node list, as the run reaches it. The
// configuration and resource are given only to a report that asks for them (NeedsPlaceNames).
struct Place {
    Place() = default;
    // The resource line of a task line last, and optional, as only some reports need it.
    Place(std::string configurationName, std::string resourceName, std::string taskName, size_t line,
          std::optional<size_t> resourceLine = std::nullopt)
        : configuration(std::move(configurationName)),
          resource(std::move(resourceName)),
          task(std::move(taskName)),
          index(line),
          resourceIndex(resourceLine) {}

    std::string configuration, resource, task;
    size_t index = 0;                     // among the node list's resource lines, or its task lines, from 0
    std::optional<size_t> resourceIndex;  // a task line's resource line (given with the names)
};

// What the run went over, known when it is over.
struct RunSummary {
    size_t resources = 0, tasks = 0;
    bool taskCheckOff = false;
    bool walked = true;       // false when an input could not be read and the run ended before its walk
    int exitCode = 0;         // the exit code that the call ends with
    size_t filesChanged = 0;  // by the run, or under --check the files it would change
    bool check = false;
    double seconds = 0;  // how long the run took
    // The baseline's findings that the run no longer finds, among the rules it reports; nothing
    // when it compares with no baseline.
    std::optional<size_t> absent = std::nullopt;
    // With files to check (`qent run --check -- FILES`): how many units of how many ran.
    struct Units {
        size_t ran = 0, of = 0;
    };
    std::optional<Units> units = std::nullopt;
};

class Report {
public:
    virtual ~Report() = default;
    virtual void Start() {}
    virtual void Reach(const Place& /*place*/) {}
    // Whether Reach needs the configuration and resource of each line; most reports count lines.
    virtual bool NeedsPlaceNames() const { return false; }
    virtual void Add(const Entry& entry) = 0;
    virtual void Finish(const RunSummary& /*summary*/) {}
};

struct ReportTarget {
    std::ostream& out;
    // `out` is a terminal: the text report shows how far the run is, against these counts of the
    // node list's resource and task lines.
    bool terminal = false;
    size_t plannedResources = 0, plannedTasks = 0;
    std::string rootUri;    // file URI of the root that entries name their files from, with a final '/'
    std::string nodesFile;  // where an entry that names no file points (SARIF, GitLab), named as entries are
    bool colour = false;    // the text report marks the kinds of its lines in colour (a terminal that takes it)
    bool quiet = false;     // the text report gives the findings only, without its summary line
    // --fail-on counts changes: JUnit makes each file that would change a failure.
    bool changesFail = true;
};

std::unique_ptr<Report> MakeReport(ReportFormat format, const ReportTarget& target);

// A report of a run: its format, and the file it goes to (empty: standard output).
struct ReportOrder {
    ReportFormat format = ReportFormat::kText;
    std::string file;              // UTF-8
    bool toStandardError = false;  // without a file: standard error, as the diff has standard output
};

// `progress: TEXT`, `error: TEXT` or `would change: PATH`; against a baseline `error (new): TEXT`
// or `error (unchanged): TEXT`.
std::string TextLine(const Entry& entry);

}  // namespace qent::cli

#endif
