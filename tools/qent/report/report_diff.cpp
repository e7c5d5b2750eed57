// --diff's report: the unified diff of each file that --check finds would change, as it comes,
// and nothing else, so that `git apply` takes the whole of it.
#include "report/report.h"

namespace qent::cli {

namespace {

class DiffReport : public Report {
public:
    explicit DiffReport(const ReportTarget& target) : out_(target.out) {}

    void Add(const Entry& entry) override {
        if (entry.diff.empty()) return;
        out_ << entry.diff;
        out_.flush();
    }

private:
    std::ostream& out_;
};

}  // namespace

std::unique_ptr<Report> MakeDiffReport(const ReportTarget& target) {
    return std::make_unique<DiffReport>(target);
}

}  // namespace qent::cli
