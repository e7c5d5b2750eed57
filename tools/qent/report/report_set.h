// The reports of one run, each to standard output or to a file of its own, fed the same entries
// as they come: one run gives SARIF to a file, JUnit to another and text to the terminal.
#ifndef QENT_CLI_REPORT_SET_H
#define QENT_CLI_REPORT_SET_H

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "report/report.h"

namespace qent::cli {

class ReportSet : public Report {
public:
    // Makes each report that `orders` asks for: one without a file goes to `standard.out`, which
    // alone may show the terminal's progress, or to `standardError` when it is sent there (a text
    // report beside a diff on standard output). False when a file cannot be made; `error` names it.
    bool Open(const std::vector<ReportOrder>& orders, const ReportTarget& standard, std::ostream& standardError,
              std::string& error);

    void Start() override;
    void Reach(const Place& place) override;
    bool NeedsPlaceNames() const override;
    void Add(const Entry& entry) override;
    void Finish(const RunSummary& summary) override;

private:
    std::vector<std::unique_ptr<std::ofstream>> files_;
    std::vector<std::unique_ptr<Report>> reports_;
};

}  // namespace qent::cli

#endif
