// The JSON reports: one document of every finding and the summary at the end, or one finding a
// line as each comes and the summary last. tools/qent/report/findings.schema.json describes both.
#include <nlohmann/json.hpp>

#include <string>

#include "report/report.h"

namespace qent::cli {

namespace {

// The format's own version: raised only when a field changes its meaning.
constexpr int kFormatVersion = 1;

// The fields that apply; those that do not are left out.
nlohmann::ordered_json JsonOf(const Entry& entry) {
    nlohmann::ordered_json object = {{"severity", SeverityName(entry.kind)}};
    if (!entry.rule.empty()) object["rule"] = entry.rule;
    object["text"] = entry.text;
    const std::pair<const char*, const std::string*> texts[] = {{"configuration", &entry.configuration},
                                                                {"resource", &entry.resource},
                                                                {"task", &entry.task},
                                                                {"file", &entry.file}};
    for (const auto& [name, text] : texts)
        if (!text->empty()) object[name] = *text;
    if (entry.line > 0) object["line"] = entry.line;
    if (!entry.diff.empty()) object["diff"] = entry.diff;
    if (const std::optional<std::string> state = BaselineStateName(entry.baseline)) object["baseline"] = *state;
    return object;
}

// Texts come from files in any state: a byte that is not UTF-8 is written as U+FFFD.
std::string Dump(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

struct Counts {
    size_t errors = 0, warnings = 0, changes = 0;

    void Count(EntryKind kind) {
        errors += kind == EntryKind::kError ? 1 : 0;
        warnings += kind == EntryKind::kWarning ? 1 : 0;
        changes += kind == EntryKind::kWouldChange ? 1 : 0;
    }
};

nlohmann::ordered_json SummaryOf(const RunSummary& summary, const Counts& counts) {
    nlohmann::ordered_json object = {{"resources", summary.resources}, {"tasks", summary.tasks},
                                     {"errors", counts.errors},        {"warnings", counts.warnings},
                                     {"changes", counts.changes},      {"taskCheckOff", summary.taskCheckOff},
                                     {"completed", summary.walked}};
    if (summary.absent) object["absent"] = *summary.absent;
    if (summary.units) object["units"] = {{"ran", summary.units->ran}, {"of", summary.units->of}};
    return object;
}

class JsonReport : public Report {
public:
    JsonReport(const ReportTarget& target, bool lines) : out_(target.out), lines_(lines) {}

    void Add(const Entry& entry) override {
        counts_.Count(entry.kind);
        if (!lines_) {
            findings_.push_back(JsonOf(entry));
            return;
        }
        out_ << Dump(JsonOf(entry), -1) + "\n";
        out_.flush();
    }

    void Finish(const RunSummary& summary) override {
        if (lines_) {
            out_ << Dump({{"summary", SummaryOf(summary, counts_)}}, -1) + "\n";
        } else {
            const nlohmann::ordered_json document = {
                {"version", kFormatVersion}, {"findings", findings_}, {"summary", SummaryOf(summary, counts_)}};
            out_ << Dump(document, 2) + "\n";
        }
        out_.flush();
    }

private:
    std::ostream& out_;
    bool lines_;
    Counts counts_;
    nlohmann::ordered_json findings_ = nlohmann::ordered_json::array();
};

}  // namespace

std::unique_ptr<Report> MakeJsonReport(const ReportTarget& target, bool lines) {
    return std::make_unique<JsonReport>(target, lines);
}

}  // namespace qent::cli
