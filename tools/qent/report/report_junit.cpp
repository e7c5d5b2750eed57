/*
 * Gathers a whole run in memory and writes it as one JUnit XML document at the end. Reach makes a
 * case for a resource or task line, Add files each entry under a case as a failure or as output,
 * and Finish has Document write three suites: inputs, resources and tasks. A line has to be
 * reached before its entries are added, or they land in the inputs case.
 */
#include "report/report_junit.h"

#include <memory>

#include "report/xml_writer.h"

namespace qent::cli {

namespace {

// Counts cases, not entries: a case with three failures adds 1, so the number never exceeds the
// suite's cases.
template <typename Case>
size_t FailuresIn(const std::vector<Case>& cases) {
    size_t failures = 0;
    for (const Case& c : cases) failures += c.failures.empty() ? 0 : 1;
    return failures;
}

std::string FailureBody(const Entry& failure) {
    std::string body = failure.text;
    if (!failure.file.empty() && failure.file != failure.text) body += "\n" + failure.file;
    if (failure.line > 0) body += ":" + std::to_string(failure.line);
    if (!failure.diff.empty()) body += "\n" + failure.diff;
    return body;
}

// `skipped`: why the case was not run; empty when it was.
template <typename Case>
void WriteCase(XmlWriter& xml, const Case& c, const std::string& skipped) {
    if (c.failures.empty() && c.output.empty() && skipped.empty()) {
        xml.Leaf("testcase", {{"classname", c.className}, {"name", c.name}});
        return;
    }
    xml.Open("testcase", {{"classname", c.className}, {"name", c.name}});
    if (!skipped.empty()) xml.Leaf("skipped", {{"message", skipped}});
    for (const Entry& failure : c.failures)
        xml.Leaf("failure", {{"type", failure.rule}, {"message", failure.text}}, FailureBody(failure));
    if (!c.output.empty()) xml.Leaf("system-out", {}, c.output);
    xml.Close();
}

// `skipped`: why none of the cases ran, for a suite that has one case to say so; empty when they ran.
// `eachSkipped`: why the lines that the run reached were not checked, a skipped case each.
template <typename Case>
void WriteSuite(XmlWriter& xml, const std::string& name, const std::vector<Case>& cases, const std::string& skipped,
                const std::string& eachSkipped = "") {
    const bool skip = !skipped.empty();
    // Document never passes both reasons: `skipped` needs a run that did not walk, `eachSkipped`
    // one that did. With five cases the count is 1 for the former and 5 for the latter.
    const size_t skippedCases = skip ? 1 : eachSkipped.empty() ? 0 : cases.size();
    xml.Open("testsuite", {{"name", name},
                           {"tests", std::to_string(cases.size() + (skip ? 1 : 0))},
                           {"failures", std::to_string(FailuresIn(cases))},
                           {"errors", "0"},
                           {"skipped", std::to_string(skippedCases)}});
    for (const Case& c : cases) WriteCase(xml, c, eachSkipped);
    if (skip) {
        xml.Open("testcase", {{"classname", name}, {"name", "(not run)"}});
        xml.Leaf("skipped", {{"message", skipped}});
        xml.Close();
    }
    xml.Close();
}

class JUnitReport : public Report {
public:
    explicit JUnitReport(const ReportTarget& target) : out_(target.out), cases_(target.changesFail) {}
    void Reach(const Place& place) override { cases_.Reach(place); }
    // Case names are built from the place's names, and an empty task name is what marks a resource
    // line.
    bool NeedsPlaceNames() const override { return true; }
    void Add(const Entry& entry) override { cases_.Add(entry); }
    void Finish(const RunSummary& summary) override {
        // The opening tags carry totals, so nothing can go out before the last entry is in.
        out_ << cases_.Document(summary);
        out_.flush();
    }

private:
    std::ostream& out_;
    JUnitCases cases_;
};

}  // namespace

void JUnitCases::Reach(const Place& place) {
    std::vector<Case>& cases = place.task.empty() ? resources_ : tasks_;
    if (place.index < cases.size()) return;
    // A jump leaves blank cases: index 4 after two cases resizes to 5, and slots 2 and 3 keep an
    // empty className, by which Document drops them. Indices must ascend within a list, as a lower
    // one counts as already reached.
    cases.resize(place.index + 1);
    if (place.task.empty())
        cases.back() = {"resource." + place.configuration, place.resource, {}, {}};
    else
        cases.back() = {"task." + place.configuration + "." + place.resource, place.task, {}, {}};
}

// The pointer may lead into a vector that Reach can reallocate, so use it before the next Reach.
// An entry with a task index never falls back to its resource's case.
JUnitCases::Case* JUnitCases::OwnerOf(const Entry& entry) {
    if (entry.taskIndex && *entry.taskIndex < tasks_.size()) return &tasks_[*entry.taskIndex];
    if (!entry.taskIndex && entry.resourceIndex && *entry.resourceIndex < resources_.size())
        return &resources_[*entry.resourceIndex];
    return &inputs_;
}

void JUnitCases::Add(const Entry& entry) {
    Case* owner = OwnerOf(entry);
    // A finding that the baseline accepts fails nothing: it stays in the case's output.
    if (entry.kind == EntryKind::kProgress || entry.kind == EntryKind::kWarning ||
        (entry.kind == EntryKind::kWouldChange && !changesFail_) || entry.baseline == BaselineState::kUnchanged)
        owner->output += TextLine(entry) + "\n" + entry.diff;
    else
        owner->failures.push_back(entry);
}

std::string JUnitCases::Document(const RunSummary& summary) const {
    const std::vector<Case> inputs{inputs_};
    // A check of some files reaches only their units' lines: the others are no cases.
    const auto reached = [](const std::vector<Case>& cases) {
        std::vector<Case> kept;
        for (const Case& each : cases)
            if (!each.className.empty()) kept.push_back(each);
        return kept;
    };
    const std::vector<Case> resources = reached(resources_), tasks = reached(tasks_);
    const std::string notRun = summary.walked ? "" : "the run ended before its walk over the node list";
    // With the task check off, the run reaches each task line and checks none.
    const std::string tasksOff =
        summary.taskCheckOff && summary.walked ? "the task check is switched off (IgnoreCheckTaskScan)" : "";
    XmlWriter xml;
    // The resources and tasks suites each add one "(not run)" case, which the total has to
    // include: 3 resources and no tasks reached give 1 + 3 + 0 + 2 = 6, matching suites of 1, 4
    // and 1.
    const size_t skipped = notRun.empty() ? 0 : 2;
    xml.Open("testsuites",
             {{"name", "qent run"},
              {"tests", std::to_string(1 + resources.size() + tasks.size() + skipped)},
              {"failures", std::to_string(FailuresIn(inputs) + FailuresIn(resources) + FailuresIn(tasks))},
              {"errors", "0"}});
    WriteSuite(xml, "inputs", inputs, "");
    WriteSuite(xml, "resources", resources, notRun);
    WriteSuite(xml, "tasks", tasks, notRun, tasksOff);
    return xml.Finish();
}

std::unique_ptr<Report> MakeJUnitReport(const ReportTarget& target) {
    return std::make_unique<JUnitReport>(target);
}

}  // namespace qent::cli
