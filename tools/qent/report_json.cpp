// The JSON reports: one array of every entry at the end, or one object a line as each comes.
#include <nlohmann/json.hpp>

#include <string>

#include "report.h"

namespace qent::cli {

namespace {

// The fields that apply; those that do not are left out.
nlohmann::ordered_json JsonOf(const Entry& entry) {
    nlohmann::ordered_json object = {{"kind", KindName(entry.kind)}, {"code", entry.code}, {"text", entry.text}};
    const std::pair<const char*, const std::string*> texts[] = {{"rule", &entry.rule},
                                                                {"configuration", &entry.configuration},
                                                                {"resource", &entry.resource},
                                                                {"task", &entry.task},
                                                                {"file", &entry.file}};
    for (const auto& [name, text] : texts)
        if (!text->empty()) object[name] = *text;
    if (entry.line > 0) object["line"] = entry.line;
    if (!entry.diff.empty()) object["diff"] = entry.diff;
    return object;
}

// Texts come from files in any state: a byte that is not UTF-8 is written as U+FFFD.
std::string Dump(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

class JsonReport : public Report {
public:
    JsonReport(const ReportTarget& target, bool lines) : out_(target.out), lines_(lines) {}

    void Add(const Entry& entry) override {
        if (!lines_) {
            all_.push_back(JsonOf(entry));
            return;
        }
        out_ << Dump(JsonOf(entry), -1) + "\n";
        out_.flush();
    }

    void Finish(const RunSummary& /*summary*/) override {
        if (!lines_) out_ << Dump(all_, 2) + "\n";
        out_.flush();
    }

private:
    std::ostream& out_;
    bool lines_;
    nlohmann::ordered_json all_ = nlohmann::ordered_json::array();
};

}  // namespace

std::unique_ptr<Report> MakeJsonReport(const ReportTarget& target, bool lines) {
    return std::make_unique<JsonReport>(target, lines);
}

}  // namespace qent::cli
