// The report of a run in one of its formats. Each message is handed over as it comes; the line
// formats write it at once, the whole-document formats when the run is over.
#ifndef QENT_CLI_REPORT_H
#define QENT_CLI_REPORT_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "message.h"
#include "run_plan.h"

namespace qent::cli {

enum class ReportFormat { kText, kJson, kJsonLines, kSarif, kJUnit };

// "text", "json", "jsonl", "sarif" or "junit".
std::optional<ReportFormat> ReportFormatNamed(std::string_view name);

class Report {
public:
    virtual ~Report() = default;
    virtual void Start() {}
    virtual void Add(const LocatedMessage& message) = 0;
    virtual void Finish() {}
};

struct ReportTarget {
    std::ostream& out;
    const RunPlan& plan;
    bool terminal = false;         // `out` is a terminal: the text report shows how far the run is
    std::string projectUri;        // file URI of the project folder, with a final '/'
    std::string workingFolderUri;  // file URI of the current folder, for relative paths outside it
};

std::unique_ptr<Report> MakeReport(ReportFormat format, const ReportTarget& target);

// `progress: TEXT`, `error: TEXT` or `would change: PATH`.
std::string TextLine(const Message& message);

}  // namespace qent::cli

#endif
