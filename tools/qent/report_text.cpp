// The text report: a line an entry, written and flushed as it comes, whole, so that each line
// reaches the system in one write. On a terminal a status line below the entries says how many
// resources and tasks the run has done.
#include <string>

#include "report.h"

namespace qent::cli {

namespace {

constexpr const char* kEraseLine = "\r\x1b[K";

class TextReport : public Report {
public:
    explicit TextReport(const ReportTarget& target) : target_(target) {}

    void Start() override { Write(Status()); }

    void Reach(const Place& place) override {
        if (place.task.empty())
            resourcesDone_ = place.index;
        else
            tasksDone_ = place.index + 1;
    }

    void Add(const Entry& entry) override {
        std::string text = Erase();
        text += TextLine(entry) + "\n";
        text += Status();
        Write(text);
    }

    void Finish(const RunSummary& summary) override {
        std::string last = Erase();
        if (target_.terminal)
            last += "qent: the run is over (" + std::to_string(summary.resources) + " resources, " +
                    std::to_string(summary.tasks) + " tasks in the node list)\n";
        Write(last);
    }

private:
    void Write(const std::string& text) {
        if (text.empty()) return;
        target_.out << text;
        target_.out.flush();
    }

    std::string Status() {
        if (!target_.terminal) return std::string();
        statusShown_ = true;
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
};

}  // namespace

std::unique_ptr<Report> MakeTextReport(const ReportTarget& target) {
    return std::make_unique<TextReport>(target);
}

}  // namespace qent::cli
