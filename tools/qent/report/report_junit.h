// The JUnit XML report of a run: a test case for each resource line and each task line the run
// reached, and one for the run's own inputs, with a failure for each error and, when --fail-on
// counts changes, each file that --check found would change.
#ifndef QENT_CLI_REPORT_JUNIT_H
#define QENT_CLI_REPORT_JUNIT_H

#include <string>
#include <vector>

#include "report/report.h"

namespace qent::cli {

// Collects the places and entries of a run, in their order, and writes the document from them.
// An entry belongs to the case of the resource or task line it names (by its index, so that two
// of the same name in two configurations are told apart); one that names none to the inputs case.
// Progress and warnings go to the case's system-out.
class JUnitCases {
public:
    // `changesFail`: a file that would change is a failure; else it goes to the case's system-out.
    explicit JUnitCases(bool changesFail = true) : changesFail_(changesFail) {}
    void Reach(const Place& place);
    void Add(const Entry& entry);
    std::string Document(const RunSummary& summary) const;

private:
    struct Case {
        std::string className, name;
        std::vector<Entry> failures;
        std::string output;
    };
    Case* OwnerOf(const Entry& entry);

    bool changesFail_;
    Case inputs_{"run", "inputs", {}, {}};
    std::vector<Case> resources_;
    std::vector<Case> tasks_;
};

}  // namespace qent::cli

#endif
