#include "report/report_sarif.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine.h"
#include "qent_version.h"
#include "report/entries.h"

namespace qent::cli {

namespace {

// The rules of the log, as the engine's catalog gives them, in its order.
std::vector<std::string> RuleIds() {
    std::vector<std::string> ids;
    ids.reserve(engine::kRules.size());
    for (const engine::RuleFacts& rule : engine::kRules) ids.emplace_back(rule.id);
    return ids;
}

// The same help as code scanning shows it, each part a paragraph of its own.
std::string HelpMarkdown(const engine::RuleFacts& rule) {
    return std::string("**What it checks.** ") + rule.description + "\n\n**Why it matters.** " + rule.why +
           "\n\n**Example.** " + rule.example + "\n\n**How to mend it.** " + rule.mend + "\n\nRun `qent rule " +
           rule.id + "` for the same text.";
}

nlohmann::ordered_json RuleOf(const engine::RuleFacts& rule) {
    const std::string help =
        std::string("Why it matters: ") + rule.why + "\nExample: " + rule.example + "\nHow to mend it: " + rule.mend;
    return {{"id", rule.id},
            {"shortDescription", {{"text", rule.summary}}},
            {"fullDescription", {{"text", rule.description}}},
            {"defaultConfiguration", {{"level", rule.sarifLevel}}},
            {"help", {{"text", help}, {"markdown", HelpMarkdown(rule)}}}};
}

// A result's level is its finding's, which may differ from its rule's: a settings file that a dry
// run could not bring to its defaults is a warning there.
const char* LevelOf(EntryKind kind) {
    switch (kind) {
        case EntryKind::kProgress:
            return "note";
        case EntryKind::kWarning:
        case EntryKind::kWouldChange:
            return "warning";
        case EntryKind::kError:
            break;
    }
    return "error";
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
    for (const engine::RuleFacts& rule : engine::kRules) rules.push_back(RuleOf(rule));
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
