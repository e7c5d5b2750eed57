// The text report: a line a message, written and flushed as it comes. On a terminal a status line
// below the messages says how many resources and tasks the run has done.
#include <algorithm>
#include <string>

#include "report.h"

namespace qent::cli {

namespace {

constexpr const char* kEraseLine = "\r\x1b[K";

class TextReport : public Report {
public:
    explicit TextReport(const ReportTarget& target) : target_(target) {}

    void Start() override {
        ShowStatus();
        target_.out.flush();
    }

    void Add(const LocatedMessage& located) override {
        EraseStatus();
        target_.out << TextLine(located.message) << "\n" << located.message.diff;
        if (located.location.resource) resource_ = std::max(resource_, *located.location.resource + 1);
        if (located.location.task) task_ = std::max(task_, *located.location.task + 1);
        ShowStatus();
        target_.out.flush();
    }

    void Finish() override {
        EraseStatus();
        if (target_.terminal)
            target_.out << "qent: the run is over (" << target_.plan.resources.size() << " resources, "
                        << target_.plan.tasks.size() << " tasks in the node list)\n";
        target_.out.flush();
    }

private:
    void ShowStatus() {
        if (!target_.terminal) return;
        const size_t resources = target_.plan.resources.size();
        const size_t tasks = target_.plan.tasks.size();
        // A message names the resource or task that the run is at: those before it are done.
        if (resource_ == 0 && task_ == 0)
            target_.out << "qent: running over " << resources << " resources and " << tasks << " tasks";
        else if (task_ == 0)
            target_.out << "qent: " << resource_ - 1 << " of " << resources << " resources done";
        else
            target_.out << "qent: " << resources << " of " << resources << " resources done, " << task_ - 1 << " of "
                        << tasks << " tasks";
        statusShown_ = true;
    }

    void EraseStatus() {
        if (statusShown_) target_.out << kEraseLine;
        statusShown_ = false;
    }

    const ReportTarget target_;
    size_t resource_ = 0;  // the resource last named, counted from 1
    size_t task_ = 0;
    bool statusShown_ = false;
};

}  // namespace

std::string TextLine(const Message& message) {
    return std::string(KindName(message.kind)) + ": " + message.text;
}

std::unique_ptr<Report> MakeTextReport(const ReportTarget& target) {
    return std::make_unique<TextReport>(target);
}

}  // namespace qent::cli
