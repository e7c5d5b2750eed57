// The text report: a line an entry, written and flushed as it comes, whole, so that each line
// reaches the system in one write. On a terminal a status line below the entries says how many
// resources and tasks the run has done.
#include <chrono>
#include <iomanip>
#include <sstream>
#include <string>

#include "common/printable_text.h"
#include "report/report.h"

namespace qent::cli {

namespace {

constexpr const char* kEraseLine = "\r\x1b[K";

// The colour of the line's kind; none for progress.
const char* ColourOf(EntryKind kind) {
    switch (kind) {
        case EntryKind::kProgress:
            return "";
        case EntryKind::kWarning:
            return "\x1b[33m";
        case EntryKind::kWouldChange:
            return "\x1b[36m";
        case EntryKind::kError:
            break;
    }
    return "\x1b[31m";
}

// The status line is drawn at most ten times a second: a run over many small resources reaches
// thousands of lines a second, and a terminal that redraws for each is what the run waits for.
constexpr std::chrono::milliseconds kStatusInterval{100};
constexpr const char* kPlain = "\x1b[0m";

std::string Counted(size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// `summary: 3 resources, 5 tasks, 4 errors, 0 warnings, 1 file changed, 0.02 s`, with `task check
// off, ` before the time when the machine settings switched the task check off, and against a
// baseline the findings of it that are gone (`2 absent, `); with files to check, after the tasks,
// how many units ran (`3 of 18 units, `).
std::string SummaryLine(const RunSummary& summary, size_t errors, size_t warnings) {
    std::ostringstream seconds;
    seconds << std::fixed << std::setprecision(2) << summary.seconds << " s";
    return "summary: " + Counted(summary.resources, "resource") + ", " + Counted(summary.tasks, "task") + ", " +
           (summary.units ? std::to_string(summary.units->ran) + " of " + Counted(summary.units->of, "unit") + ", "
                          : std::string()) +
           Counted(errors, "error") + ", " + Counted(warnings, "warning") + ", " +
           Counted(summary.filesChanged, "file") + (summary.check ? " would change, " : " changed, ") +
           (summary.absent ? std::to_string(*summary.absent) + " absent, " : std::string()) +
           (summary.taskCheckOff ? "task check off, " : "") + seconds.str() + "\n";
}

class TextReport : public Report {
public:
    explicit TextReport(const ReportTarget& target) : target_(target) {}

    void Start() override { Write(Status()); }

    void Reach(const Place& place) override {
        if (place.task.empty())
            resourcesDone_ = place.index;
        else
            tasksDone_ = place.index + 1;
        if (target_.terminal && StatusDue()) Write(Erase() + Status());
    }

    void Add(const Entry& entry) override {
        errors_ += entry.kind == EntryKind::kError ? 1 : 0;
        warnings_ += entry.kind == EntryKind::kWarning ? 1 : 0;
        std::string text = Erase();
        const char* colour = target_.colour ? ColourOf(entry.kind) : "";
        text += *colour == '\0'
                    ? PrintableText(TextLine(entry))
                    : std::string(colour) + KindName(entry.kind) + kPlain + ": " + PrintableText(entry.text);
        text += "\n";
        if (StatusDue()) text += Status();
        Write(text);
    }

    void Finish(const RunSummary& summary) override {
        std::string last = Erase();
        if (!target_.quiet) last += SummaryLine(summary, errors_, warnings_);
        Write(last);
    }

private:
    void Write(const std::string& text) {
        if (text.empty()) return;
        target_.out << text;
        target_.out.flush();
    }

    // Whether the status line may be drawn again now.
    bool StatusDue() const { return std::chrono::steady_clock::now() - drawn_ >= kStatusInterval; }

    std::string Status() {
        if (!target_.terminal) return std::string();
        statusShown_ = true;
        drawn_ = std::chrono::steady_clock::now();
        const std::string resources = std::to_string(target_.plannedResources);
        if (resourcesDone_ == 0 && tasksDone_ == 0)
            return "qent: running over " + resources + " resources and " + std::to_string(target_.plannedTasks) +
                   " tasks";
        if (tasksDone_ == 0) return "qent: " + std::to_string(resourcesDone_) + " of " + resources + " resources done";
        // A task's entry comes while the run is at it: those before it are done.
        return "qent: " + resources + " of " + resources + " resources done, " + std::to_string(tasksDone_ - 1) +
               " of " + std::to_string(target_.plannedTasks) + " tasks";
    }

    std::string Erase() {
        const bool shown = statusShown_;
        statusShown_ = false;
        return shown ? kEraseLine : "";
    }

    const ReportTarget target_;
    size_t resourcesDone_ = 0;
    size_t tasksDone_ = 0;  // the task the run is at, counted from 1
    bool statusShown_ = false;
    std::chrono::steady_clock::time_point drawn_;  // when the status line was last drawn
    size_t errors_ = 0, warnings_ = 0;
};

}  // namespace

std::unique_ptr<Report> MakeTextReport(const ReportTarget& target) {
    return std::make_unique<TextReport>(target);
}

}  // namespace qent::cli
