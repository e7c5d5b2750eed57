// The JSON reports: one array of every message at the end, or one object a line as each comes.
#include <nlohmann/json.hpp>

#include <string>

#include "report.h"

namespace qent::cli {

namespace {

nlohmann::ordered_json JsonOf(const Message& message) {
    nlohmann::ordered_json object = {{"kind", KindName(message.kind)}, {"code", message.code}, {"text", message.text}};
    if (!message.diff.empty()) object["diff"] = message.diff;
    return object;
}

// Texts come from files in any state: a byte that is not UTF-8 is written as U+FFFD.
std::string Dump(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

class JsonReport : public Report {
public:
    JsonReport(const ReportTarget& target, bool lines) : out_(target.out), lines_(lines) {}

    void Add(const LocatedMessage& located) override {
        if (!lines_) {
            all_.push_back(JsonOf(located.message));
            return;
        }
        out_ << Dump(JsonOf(located.message), -1) << "\n";
        out_.flush();
    }

    void Finish() override {
        if (!lines_) out_ << Dump(all_, 2) << "\n";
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
