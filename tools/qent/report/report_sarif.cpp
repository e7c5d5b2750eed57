#include "report/report_sarif.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine.h"
#include "qent_version.h"
#include "report/entries.h"

namespace qent::cli {

namespace {

// The rules of the log: the engine's, then the one of --check.
std::vector<std::string> RuleIds() {
    std::vector<std::string> ids;
    for (const engine::Rule rule : engine::kRules) ids.emplace_back(engine::RuleId(rule));
    ids.emplace_back(kWouldChangeRule);
    return ids;
}

std::string DescriptionOf(const std::string& id) {
    if (const std::optional<engine::Rule> rule = engine::RuleNamed(id)) return engine::RuleDescription(*rule);
    return "The call would change this file (qent run --check).";
}

// By EntryKind: progress, warning, error, would change.
const char* LevelOf(EntryKind kind) {
    constexpr const char* kLevels[] = {"note", "warning", "error", "warning"};
    return kLevels[static_cast<size_t>(kind)];
}

// Percent-encodes every byte but the unreserved ones and those that `keep` names.
std::string PercentEncoded(const std::string& text, std::string_view keep) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

bool IsAbsolute(const std::string& path) {
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// The base of the files under the root, as code scanning names it.
constexpr const char* kRootBase = "%SRCROOT%";

// A file under the root is relative to it; one outside it is given whole.
nlohmann::ordered_json ArtifactLocation(const std::string& file) {
    if (IsAbsolute(file)) return {{"uri", FileUri(file)}};
    return {{"uri", PercentEncoded(file, "/")}, {"uriBaseId", kRootBase}};
}

nlohmann::ordered_json ResultOf(const Entry& entry, const SarifBases& bases, const std::vector<std::string>& ids) {
    const size_t index = static_cast<size_t>(std::find(ids.begin(), ids.end(), entry.rule) - ids.begin());
    const std::string& file = entry.file.empty() ? bases.nodesFile : entry.file;
    // A finding of a whole file points at its start.
    const nlohmann::ordered_json physical = {{"artifactLocation", ArtifactLocation(file)},
                                             {"region", {{"startLine", entry.line > 0 ? entry.line : 1}}}};
    nlohmann::ordered_json result = {{"ruleId", entry.rule},
                                     {"ruleIndex", index},
                                     {"level", LevelOf(entry.kind)},
                                     {"message", {{"text", entry.text}}},
                                     {"locations", nlohmann::ordered_json::array({{{"physicalLocation", physical}}})},
                                     {"partialFingerprints", {{"qentFinding/v2", entry.fingerprint}}}};
    if (const std::optional<std::string> state = BaselineStateName(entry.baseline)) result["baselineState"] = *state;
    if (!entry.diff.empty()) result["properties"] = {{"diff", entry.diff}};
    return result;
}

class SarifReport : public Report {
public:
    explicit SarifReport(const ReportTarget& target) : out_(target.out), bases_{target.rootUri, target.nodesFile} {}
    void Add(const Entry& entry) override { entries_.push_back(entry); }
    void Finish(const RunSummary& summary) override {
        out_ << SarifLog(entries_, bases_, summary)
                        .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                    "\n";
        out_.flush();
    }

private:
    std::ostream& out_;
    const SarifBases bases_;
    std::vector<Entry> entries_;
};

}  // namespace

std::string FileUri(const std::string& absolutePath) {
    const std::string path = Slashed(absolutePath);
    return "file://" + std::string(!path.empty() && path[0] == '/' ? "" : "/") + PercentEncoded(path, "/:");
}

nlohmann::ordered_json SarifLog(const std::vector<Entry>& entries, const SarifBases& bases, const RunSummary& summary) {
    const std::vector<std::string> ids = RuleIds();
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    for (const std::string& id : ids) {
        const std::string description = DescriptionOf(id);
        rules.push_back({{"id", id},
                         {"shortDescription", {{"text", description}}},
                         {"fullDescription", {{"text", description}}},
                         {"help", {{"text", description}}}});
    }
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const Entry& entry : entries) results.push_back(ResultOf(entry, bases, ids));
    // The run failed as a run only when it could not go through the project; findings are results.
    const nlohmann::ordered_json invocation = {{"executionSuccessful", summary.walked}, {"exitCode", summary.exitCode}};
    const nlohmann::ordered_json run = {
        {"tool", {{"driver", {{"name", "qent"}, {"version", QENT_VERSION_TEXT}, {"rules", rules}}}}},
        {"invocations", nlohmann::ordered_json::array({invocation})},
        {"originalUriBaseIds", {{kRootBase, {{"uri", bases.rootUri}}}}},
        {"results", results},
    };
    return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
            {"version", "2.1.0"},
            {"runs", nlohmann::ordered_json::array({run})}};
}

std::unique_ptr<Report> MakeSarifReport(const ReportTarget& target) {
    return std::make_unique<SarifReport>(target);
}

}  // namespace qent::cli
