/*
 * Turns a format into the report object that writes it, and the kinds and baseline states of
 * entries into the words that reports show. A format's name goes through ReportFormatNamed to a
 * ReportFormat, and MakeReport picks the factory for it. TextLine builds its line from KindName
 * and BaselineStateName.
 */
#include "report/report.h"

namespace qent::cli {

// These are declared here and not in report.h, so callers go through MakeReport; a signature that
// differs from its definition fails at link time.
std::unique_ptr<Report> MakeTextReport(const ReportTarget& target);
std::unique_ptr<Report> MakeJsonReport(const ReportTarget& target, bool lines);
std::unique_ptr<Report> MakeSarifReport(const ReportTarget& target);
std::unique_ptr<Report> MakeJUnitReport(const ReportTarget& target);
std::unique_ptr<Report> MakeGitHubReport(const ReportTarget& target);
std::unique_ptr<Report> MakeGitLabReport(const ReportTarget& target);
std::unique_ptr<Report> MakeHtmlReport(const ReportTarget& target);
std::unique_ptr<Report> MakeDiffReport(const ReportTarget& target);

// kError leaves the switch and shares the last return, so a value outside the enum also reads
// "error".
const char* KindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::kProgress:
            return "progress";
        case EntryKind::kWarning:
            return "warning";
        case EntryKind::kWouldChange:
            return "would change";
        case EntryKind::kError:
            break;
    }
    return "error";
}

// Differs from KindName in one kind only: "change" is a single word, which the HTML page also uses
// as a class name.
const char* SeverityName(EntryKind kind) {
    return kind == EntryKind::kWouldChange ? "change" : KindName(kind);
}

// The match is exact and case-sensitive, so "JSON" gives nothing. The diff format has no name here
// and cannot be chosen by one.
std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
    if (name == "text") return ReportFormat::kText;
    if (name == "json") return ReportFormat::kJson;
    if (name == "jsonl") return ReportFormat::kJsonLines;
    if (name == "sarif") return ReportFormat::kSarif;
    if (name == "junit") return ReportFormat::kJUnit;
    if (name == "github") return ReportFormat::kGitHub;
    if (name == "gitlab") return ReportFormat::kGitLab;
    if (name == "html") return ReportFormat::kHtml;
    return std::nullopt;
}

// kJson and kJsonLines share one factory, told apart by its flag. Text is the fallback after the
// switch, so a report is made for every value.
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
        case ReportFormat::kGitHub:
            return MakeGitHubReport(target);
        case ReportFormat::kGitLab:
            return MakeGitLabReport(target);
        case ReportFormat::kHtml:
            return MakeHtmlReport(target);
        case ReportFormat::kDiff:
            return MakeDiffReport(target);
        case ReportFormat::kText:
            break;
    }
    return MakeTextReport(target);
}

std::string TextLine(const Entry& entry) {
    const std::optional<std::string> state = BaselineStateName(entry.baseline);
    return std::string(KindName(entry.kind)) + (state ? " (" + *state + ")" : std::string()) + ": " + entry.text;
}

std::optional<std::string> BaselineStateName(BaselineState state) {
    switch (state) {
        case BaselineState::kNotCompared:
            return std::nullopt;
        case BaselineState::kNew:
            return "new";
        case BaselineState::kUnchanged:
            return "unchanged";
    }
    return std::nullopt;
}

}  // namespace qent::cli
