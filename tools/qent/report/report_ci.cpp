// The reports that build servers read themselves: GitHub's workflow commands, a line a finding as
// it comes, and GitLab's Code Quality report, one JSON document at the end. Both name files from
// the root (the current folder by default, where a build server's job starts in the repository).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine.h"
#include "report/report.h"

namespace qent::cli {

namespace {

// Workflow commands carry their texts percent-encoded where they would end a part of the command.
std::string Escaped(const std::string& text, bool property) {
    std::string out;
    for (const char c : text) {
        if (c == '%')
            out += "%25";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else if (property && c == ':')
            out += "%3A";
        else if (property && c == ',')
            out += "%2C";
        else
            out += c;
    }
    return out;
}

// GitHub's command and GitLab's severity of an entry's kind.
struct KindWords {
    const char* command;
    const char* severity;
};

KindWords WordsOf(EntryKind kind) {
    switch (kind) {
        case EntryKind::kProgress:
            return {"notice", "info"};
        case EntryKind::kWarning:
        case EntryKind::kWouldChange:
            return {"warning", "minor"};
        case EntryKind::kError:
            break;
    }
    return {"error", "major"};
}

// `::error file=F,line=L,title=RULE::TEXT`, with its line end.
std::string WorkflowCommand(const Entry& entry, const std::string& file) {
    std::string line = std::string("::") + WordsOf(entry.kind).command;
    if (!file.empty()) line += " file=" + Escaped(file, true);
    if (!file.empty() && entry.line > 0) line += ",line=" + std::to_string(entry.line);
    if (!entry.rule.empty()) line += std::string(file.empty() ? " " : ",") + "title=" + Escaped(entry.rule, true);
    const std::string text = entry.kind == EntryKind::kWouldChange ? std::string("would change") : entry.text;
    return line + "::" + Escaped(text, false) + "\n";
}

class GitHubReport : public Report {
public:
    explicit GitHubReport(const ReportTarget& target) : target_(target) {}

    void Add(const Entry& entry) override {
        target_.out << WorkflowCommand(entry, entry.file);
        target_.out.flush();
    }

private:
    const ReportTarget target_;
};

// The Code Quality category of a rule: what a fault of a project's own files risks is a bug risk;
// settings and names that the host's tools read otherwise than the project meant, compatibility; a
// run that ran short of memory, performance; a file that is only brought to its normal form, style.
std::string CategoryOf(const std::string& rule) {
    const std::optional<engine::Rule> known = engine::RuleNamed(rule);
    if (!known) return "Bug Risk";
    switch (*known) {
        case engine::Rule::kWouldChange:
            return "Style";
        case engine::Rule::kSettingsForced:
        case engine::Rule::kNameUnreadable:
            return "Compatibility";
        case engine::Rule::kOutOfMemory:
            return "Performance";
        case engine::Rule::kIoTargetMissing:
        case engine::Rule::kTaskIntervalUnit:
        case engine::Rule::kInputUnreadable:
        case engine::Rule::kInputTooLarge:
        case engine::Rule::kSettingsNotWritten:
        case engine::Rule::kRewrittenInPlace:
        case engine::Rule::kNodeListEmpty:
            break;
    }
    return "Bug Risk";
}

// A Code Quality description is one line: each line break (CR LF, LF or CR) becomes a space.
std::string OneLine(const std::string& text) {
    std::string line;
    for (size_t k = 0; k < text.size(); ++k) {
        const bool lineBreak = text[k] == '\r' || text[k] == '\n';
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        line += lineBreak ? ' ' : text[k];
    }
    return line;
}

class GitLabReport : public Report {
public:
    explicit GitLabReport(const ReportTarget& target) : target_(target) {}

    void Add(const Entry& entry) override {
        const std::string file = entry.file.empty() ? target_.nodesFile : entry.file;
        const std::string description =
            entry.kind == EntryKind::kWouldChange ? "would change: " + entry.file : entry.text;
        all_.push_back({{"type", "issue"},
                        {"description", OneLine(description)},
                        {"check_name", entry.rule},
                        {"categories", {CategoryOf(entry.rule)}},
                        {"fingerprint", entry.fingerprint},
                        {"severity", WordsOf(entry.kind).severity},
                        {"location", {{"path", file}, {"lines", {{"begin", entry.line > 0 ? entry.line : 1}}}}}});
    }

    void Finish(const RunSummary& /*summary*/) override {
        target_.out << all_.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        target_.out.flush();
    }

private:
    const ReportTarget target_;
    nlohmann::ordered_json all_ = nlohmann::ordered_json::array();
};

}  // namespace

std::unique_ptr<Report> MakeGitHubReport(const ReportTarget& target) {
    return std::make_unique<GitHubReport>(target);
}

std::unique_ptr<Report> MakeGitLabReport(const ReportTarget& target) {
    return std::make_unique<GitLabReport>(target);
}

}  // namespace qent::cli
