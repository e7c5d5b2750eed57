/*
 * Gathers the messages of a run and writes them at its end as one SARIF log. A single table of
 * rules feeds both the rule list of the log and the level and index of each result, which keeps
 * the two in step. File names become URIs on the way: absolute ones stand alone, the others are
 * relative to one of two named bases that the log itself defines. Nothing reaches the output
 * before Finish.
 */
#include "report_sarif.h"

#include <memory>

#include "report.h"

namespace qent::cli {

namespace {

struct RuleText {
    Rule rule;
    const char* level;  // the SARIF level of its results
    const char* description;
};

// The row number is also the `ruleIndex` of a result, because SarifLog lists the rules in this
// same order. Each rule that a message can carry needs a row here, since ResultOf searches until
// it finds one.
constexpr RuleText kRules[] = {
    {Rule::kDefaultsForced, "note", "The resource's settings file was set to the six default settings."},
    {Rule::kMissingTarget, "error", "The resource has no I/O target definition in its settings file."},
    {Rule::kTaskInterval, "error", "The task's interval is no whole multiple of its processor type's time unit."},
    {Rule::kFileOpenError, "error", "An input file of the run could not be read."},
    {Rule::kWouldChange, "warning", "The run would change this file (qent run --check)."},
    {Rule::kOtherError, "error", "An error message of the library."},
    {Rule::kOtherProgress, "note", "A progress message of the library."},
};

// Percent-encodes every byte but the unreserved ones and those that `keep` names.
std::string PercentEncoded(const std::string& text, std::string_view keep) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A char may be signed; without the cast a byte of 0x80 or more could give a negative
        // index into kHex.
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            // The high half comes first: a space, 0x20, becomes %20, and the two UTF-8 bytes of é
            // become %C3%A9.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// `C:\a` and `C:/a` are absolute, as is a path with a leading slash of either kind. `C:a` is not,
// since it depends on the drive's current folder.
bool IsAbsolute(const std::string& path) {
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// Names in the project are taken to hold forward slashes already; other relative names are
// converted first, so `a b\c.ini` becomes `a%20b/c.ini`. The colon is not kept in relative names,
// because one in the first segment would read as a URI scheme.
nlohmann::ordered_json ArtifactLocation(const std::string& file, bool inProject) {
    if (inProject) return {{"uri", PercentEncoded(file, "/")}, {"uriBaseId", "PROJECTROOT"}};
    if (IsAbsolute(file)) return {{"uri", FileUri(file)}};
    return {{"uri", PercentEncoded(Slashed(file), "/")}, {"uriBaseId", "WORKINGFOLDER"}};
}

nlohmann::ordered_json ResultOf(const LocatedMessage& located, const RunPlan& plan) {
    const Location& where = located.location;
    size_t index = 0;
    while (kRules[index].rule != where.rule) ++index;
    nlohmann::ordered_json physical;
    // A message without a file is placed at the node list, so that each result has a location. It
    // gets no region, as no line is known there.
    if (where.file.empty()) {
        physical["artifactLocation"] = ArtifactLocation(plan.nodesFile, false);
    } else {
        physical["artifactLocation"] = ArtifactLocation(where.file, where.fileInProject);
        // SARIF counts lines from 1, so a line of 0 means none and the region is left out.
        if (where.line > 0) physical["region"] = {{"startLine", where.line}};
    }
    nlohmann::ordered_json result = {{"ruleId", RuleId(where.rule)},
                                     {"ruleIndex", index},
                                     {"level", kRules[index].level},
                                     {"message", {{"text", located.message.text}}},
                                     {"locations", nlohmann::ordered_json::array({{{"physicalLocation", physical}}})}};
    if (!located.message.diff.empty()) result["properties"] = {{"diff", located.message.diff}};
    return result;
}

class SarifCollector : public Report {
public:
    explicit SarifCollector(const ReportTarget& target) : target_(target) {}
    void Add(const LocatedMessage& located) override { messages_.push_back(located); }
    void Finish() override {
        const nlohmann::ordered_json log =
            SarifLog(target_.plan, messages_, target_.projectUri, target_.workingFolderUri);
        // With `replace`, bytes that are not UTF-8 are written as U+FFFD; by default the library
        // would throw and the whole log would be lost.
        target_.out << log.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        target_.out.flush();
    }

private:
    const ReportTarget target_;
    std::vector<LocatedMessage> messages_;
};

}  // namespace

std::string FileUri(const std::string& absolutePath) {
    const std::string path = Slashed(absolutePath);
    return "file://" + std::string(!path.empty() && path[0] == '/' ? "" : "/") + PercentEncoded(path, "/:");
}

nlohmann::ordered_json SarifLog(const RunPlan& plan, const std::vector<LocatedMessage>& messages,
                                const std::string& projectUri, const std::string& workingFolderUri) {
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    // All rows are listed, even those without a result, or the indices in the results would point
    // at the wrong rule.
    for (const RuleText& rule : kRules)
        rules.push_back({{"id", RuleId(rule.rule)},
                         {"shortDescription", {{"text", rule.description}}},
                         {"defaultConfiguration", {{"level", rule.level}}}});
    // Starts as an array so that a run without messages writes `[]` and not `null`.
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const LocatedMessage& located : messages) results.push_back(ResultOf(located, plan));
    // The two base names must match those that ArtifactLocation writes, as readers resolve
    // relative URIs through them.
    const nlohmann::ordered_json run = {
        {"tool", {{"driver", {{"name", "qent"}, {"rules", rules}}}}},
        {"originalUriBaseIds",
         {{"PROJECTROOT", {{"uri", projectUri}}}, {"WORKINGFOLDER", {{"uri", workingFolderUri}}}}},
        {"results", results},
    };
    return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
            {"version", "2.1.0"},
            {"runs", nlohmann::ordered_json::array({run})}};
}

std::unique_ptr<Report> MakeSarifReport(const ReportTarget& target) {
    return std::make_unique<SarifCollector>(target);
}

}  // namespace qent::cli
