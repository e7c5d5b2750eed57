/*
 * Maps message kinds, rules and format names to their fixed spellings, and builds the report for a
 * chosen format. A format name goes through ReportFormatNamed first, and its result picks the
 * maker in MakeReport.
 */
#include "report.h"

namespace qent::cli {

// Declared here and not in the header, so that users of the header get their reports through
// MakeReport.
std::unique_ptr<Report> MakeTextReport(const ReportTarget& target);
std::unique_ptr<Report> MakeJsonReport(const ReportTarget& target, bool lines);
std::unique_ptr<Report> MakeSarifReport(const ReportTarget& target);
std::unique_ptr<Report> MakeJUnitReport(const ReportTarget& target);

// The last kind leaves the switch by `break`, so the function returns a string for a value outside
// the enum too.
const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::kProgress:
            return "progress";
        case MessageKind::kError:
            return "error";
        case MessageKind::kWouldChange:
            break;
    }
    return "would change";
}

const char* RuleId(Rule rule) {
    switch (rule) {
        case Rule::kDefaultsForced:
            return "defaults-forced";
        case Rule::kMissingTarget:
            return "missing-target";
        case Rule::kTaskInterval:
            return "task-interval";
        case Rule::kFileOpenError:
            return "file-open-error";
        case Rule::kWouldChange:
            return "would-change";
        case Rule::kOtherError:
            return "other-error";
        case Rule::kOtherProgress:
            break;
    }
    return "other-progress";
}

// The match is exact and case-sensitive: "JSON" gives nothing, and the caller has to handle that.
std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
    if (name == "text") return ReportFormat::kText;
    if (name == "json") return ReportFormat::kJson;
    if (name == "jsonl") return ReportFormat::kJsonLines;
    if (name == "sarif") return ReportFormat::kSarif;
    if (name == "junit") return ReportFormat::kJUnit;
    return std::nullopt;
}

// Both JSON formats share one maker, told apart by `lines`; text is also what a value outside the
// enum gets.
std::unique_ptr<Report> MakeReport(ReportFormat format, const ReportTarget& target) {
    switch (format) {
        case ReportFormat::kJson:
            return MakeJsonReport(target, false);
        case ReportFormat::kJsonLines:
            return MakeJsonReport(target, true);
        case ReportFormat::kSarif:
            return MakeSarifReport(target);
        case ReportFormat::kJUnit:
            return MakeJUnitReport(target);
        case ReportFormat::kText:
            break;
    }
    return MakeTextReport(target);
}

}  // namespace qent::cli
