/*
 * Collects the messages of a run and turns them into JUnit XML once the run is over, because the
 * suite headers carry counts that stand before the cases. The plan lays down the cases, then each
 * message goes to the case its location names, and the suites follow one another as inputs,
 * resources and tasks. The cases only point at the messages, so the message list must stay
 * unchanged until the document is written.
 */
#include "report_junit.h"

#include <memory>

#include "report.h"
#include "xml_writer.h"

namespace qent::cli {

namespace {

// What one test case collected.
struct Case {
    std::string className;
    std::string name;
    std::vector<const LocatedMessage*> failures;
    std::string output;
    std::string skipped;  // why the case did not run; empty when it ran
};

struct Cases {
    Case inputs;
    std::vector<Case> resources;
    std::vector<Case> tasks;
};

// Cases are made in plan order, one for each entry, so that the resource and task indices of a
// location serve as indices here too. The messages must therefore come from a run of this same
// plan.
Cases CasesOf(const RunPlan& plan, const std::vector<LocatedMessage>& messages) {
    Cases cases;
    cases.inputs = {"run", "inputs", {}, {}, {}};
    for (const PlanResource& resource : plan.resources)
        cases.resources.push_back({"resource." + resource.configuration, resource.name, {}, {}, {}});
    for (const PlanTask& task : plan.tasks)
        cases.tasks.push_back({"task." + task.configuration + "." + task.resourceName, task.name, {}, {}, {}});

    bool runEnded = !plan.nodesRead;
    for (const LocatedMessage& located : messages) {
        const Location& where = located.location;
        // The inputs case takes what names neither a task nor a resource; a location that names
        // both goes to the task.
        Case* owner = &cases.inputs;
        if (where.task)
            owner = &cases.tasks[*where.task];
        else if (where.resource)
            owner = &cases.resources[*where.resource];
        if (located.message.kind == MessageKind::kProgress) {
            owner->output += TextLine(located.message) + "\n";
            continue;
        }
        // Every kind but progress makes its case fail.
        owner->failures.push_back(&located);
        // The walk never began when the INI file or the node list could not be read.
        if (where.rule == Rule::kFileOpenError && where.runInput) runEnded = true;
    }
    const std::string notRun = "the run ended before its walk over the node list";
    for (Case& resource : cases.resources)
        if (runEnded) resource.skipped = notRun;
    // The switched-off check is tested last, so its reason replaces that of an ended run when both
    // hold.
    for (Case& task : cases.tasks) {
        if (runEnded) task.skipped = notRun;
        if (plan.taskCheckOff) task.skipped = "the task check is switched off (IgnoreCheckTaskScan)";
    }
    return cases;
}

// Counts failed cases, not messages: a case with three failures adds 1, so the number never
// exceeds the suite's `tests`.
size_t FailuresIn(const std::vector<Case>& cases) {
    size_t failures = 0;
    for (const Case& c : cases) failures += c.failures.empty() ? 0 : 1;
    return failures;
}

size_t SkippedIn(const std::vector<Case>& cases) {
    size_t skipped = 0;
    for (const Case& c : cases) skipped += c.skipped.empty() ? 0 : 1;
    return skipped;
}

void WriteCase(XmlWriter& xml, const Case& c) {
    // A case with nothing to tell is written as an empty element, which JUnit readers take as
    // passed.
    if (c.skipped.empty() && c.failures.empty() && c.output.empty()) {
        xml.Leaf("testcase", {{"classname", c.className}, {"name", c.name}});
        return;
    }
    xml.Open("testcase", {{"classname", c.className}, {"name", c.name}});
    if (!c.skipped.empty()) xml.Leaf("skipped", {{"message", c.skipped}});
    for (const LocatedMessage* failure : c.failures) {
        const Message& message = failure->message;
        const Location& where = failure->location;
        std::string body = message.text;
        if (!where.file.empty() && where.file != message.text) body += "\n" + where.file;
        if (where.line > 0) body += ":" + std::to_string(where.line);
        if (!message.diff.empty()) body += "\n" + message.diff;
        xml.Leaf("failure", {{"type", RuleId(where.rule)}, {"message", message.text}}, body);
    }
    if (!c.output.empty()) xml.Leaf("system-out", {}, c.output);
    xml.Close();
}

void WriteSuite(XmlWriter& xml, const std::string& name, const std::vector<Case>& cases) {
    xml.Open("testsuite", {{"name", name},
                           {"tests", std::to_string(cases.size())},
                           {"failures", std::to_string(FailuresIn(cases))},
                           {"errors", "0"},
                           {"skipped", std::to_string(SkippedIn(cases))}});
    for (const Case& c : cases) WriteCase(xml, c);
    xml.Close();
}

class JUnitCollector : public Report {
public:
    explicit JUnitCollector(const ReportTarget& target) : out_(target.out), plan_(target.plan) {}
    void Add(const LocatedMessage& located) override { messages_.push_back(located); }
    void Finish() override {
        out_ << JUnitReport(plan_, messages_);
        out_.flush();
    }

private:
    std::ostream& out_;
    // Read only in Finish, so the plan must live until then.
    const RunPlan& plan_;
    std::vector<LocatedMessage> messages_;
};

}  // namespace

std::string JUnitReport(const RunPlan& plan, const std::vector<LocatedMessage>& messages) {
    const Cases cases = CasesOf(plan, messages);
    // A list of one, so that the inputs go through the same counting and writing as the other
    // suites.
    const std::vector<Case> inputs{cases.inputs};
    XmlWriter xml;
    // The 1 is the inputs case: 3 resources and 5 tasks give 9 tests.
    const size_t tests = 1 + cases.resources.size() + cases.tasks.size();
    const size_t failures = FailuresIn(inputs) + FailuresIn(cases.resources) + FailuresIn(cases.tasks);
    xml.Open("testsuites", {{"name", "qent run"},
                            {"tests", std::to_string(tests)},
                            {"failures", std::to_string(failures)},
                            {"errors", "0"}});
    WriteSuite(xml, "inputs", inputs);
    WriteSuite(xml, "resources", cases.resources);
    WriteSuite(xml, "tasks", cases.tasks);
    return xml.Finish();
}

std::unique_ptr<Report> MakeJUnitReport(const ReportTarget& target) {
    return std::make_unique<JUnitCollector>(target);
}

}  // namespace qent::cli
