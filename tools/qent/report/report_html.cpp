// The HTML report: one page, whole in itself, for a person to read in a browser or on paper. The
// summary and the counts first, then the project as the node list gives it, a tree of
// configurations, resources and tasks that folds, each finding at its line, then the files that
// a check would change with their diffs, and last the rules that the findings name, explained.
// The page loads nothing and runs nothing: its policy forbids every source but its own style,
// and every text of the run in it passes through HtmlEscaped.
#include "report/report_html.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "engine.h"
#include "report/report.h"

namespace qent::cli {

namespace {

// Upper-case digits for the visible escapes that HtmlEscaped writes.
constexpr const char* kHex = "0123456789ABCDEF";

// Gives null for a character that needs no reference, which HtmlEscaped takes as the sign to try
// its other cases. Both quotes are covered, so the result can also stand inside an attribute
// value.
const char* ReferenceFor(uint32_t code) {
    switch (code) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return nullptr;
    }
}

// The marks that reorder the text around them (bidirectional embeddings, overrides, isolates).
bool TurnsDirection(uint32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// Writes one code point as one to four bytes: the first byte's high bits tell the length, and each
// later byte carries six bits. U+20AC takes the three-byte branch and gives E2 82 AC. The caller
// must have replaced lone surrogates before, as nothing here rejects them.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

// Makes text fit for element content and quoted attributes. Markup characters become references,
// while control characters and direction marks become visible escapes, so that a reader sees that
// they are there. With keepTabs a tab stays a tab, as a diff needs; otherwise it shows as \x09.
std::string HtmlEscaped(std::string_view text, bool keepTabs) {
    // Through UTF-16, so that bytes that are not UTF-8 arrive here as U+FFFD already.
    const std::u16string wide = Utf8ToUtf16(text);
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < wide.size(); ++at) {
        uint32_t code = wide[at];
        // Joins a surrogate pair into one code point; ++at steps over the low half so that the
        // loop does not read it again. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // half without its partner falls to the next branch and becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 &&
            wide[at + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[++at] - 0xDC00u);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (const char* reference = ReferenceFor(code)) {
            out += reference;
        } else if (code == '\t' && keepTabs) {
            out += '\t';
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            // Two digits are enough, as the codes that reach this branch lie below 0xA0: a line
            // feed shows as \x0A, an escape character as \x1B.
            out += "\\x";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else if (TurnsDirection(code)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
        } else {
            AppendUtf8(out, code);
        }
    }
    return out;
}

namespace {

// Zero takes the plural: "0 files", "1 file", "2 files".
std::string Counted(size_t count, const char* what, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? what : many);
}

// Counts of findings by kind. Each node of the tree gets its own, and sums of them go up from
// tasks to resources to configurations.
struct Tally {
    size_t errors = 0, warnings = 0, changes = 0, progress = 0;

    void Count(EntryKind kind) {
        errors += kind == EntryKind::kError ? 1 : 0;
        warnings += kind == EntryKind::kWarning ? 1 : 0;
        changes += kind == EntryKind::kWouldChange ? 1 : 0;
        progress += kind == EntryKind::kProgress ? 1 : 0;
    }
    void Add(const Tally& other) {
        errors += other.errors;
        warnings += other.warnings;
        changes += other.changes;
        progress += other.progress;
    }
    bool Any() const { return errors + warnings + changes + progress > 0; }
    // "2 errors, 1 change"; "nothing found" when it counts none.
    std::string Text() const {
        std::string text;
        // Skips a kind with no findings and puts the comma only before a part that follows
        // another, so no separator is left at either end.
        const auto part = [&](size_t count, const char* what, const char* many) {
            if (count == 0) return;
            text += (text.empty() ? "" : ", ") + Counted(count, what, many);
        };
        part(errors, "error", "errors");
        part(warnings, "warning", "warnings");
        part(changes, "change", "changes");
        part(progress, "progress message", "progress messages");
        return text.empty() ? "nothing found" : text;
    }
};

// A resource or task line of the node list, as the run reached it or a finding named it.
struct Line {
    // False for a slot that LineAt made only to reach a higher index; Group leaves such slots out
    // of the page.
    bool present = false;
    std::string configuration, resource, task;
    std::optional<size_t> resourceIndex;  // a task line's resource line
    std::vector<size_t> entries;          // its own findings, as indexes of the report's entries
};

// Resource lines in a row under one configuration line, as the node list groups them.
struct Configuration {
    std::string name;
    std::vector<size_t> resources;  // their indexes
    std::vector<size_t> tasks;      // task lines that no resource line of it comes before
    std::vector<size_t> entries;    // findings about the configuration line itself
};

// The selectors must match the class names that the methods below write: the words of SeverityName
// on findings and count rows, and "add", "del", "hunk" and "head" on diff lines. The print rule
// shows the content of folded nodes too, as paper cannot be unfolded.
constexpr const char* kStyle =
    "body{font:15px/1.45 system-ui,sans-serif;color:#1d1d1d;background:#fff;max-width:75em;margin:1.5em auto;"
    "padding:0 1em}\n"
    "h1{font-size:1.5em;margin:0 0 .3em}h2{font-size:1.2em;border-bottom:1px solid #bbb;margin:1.6em 0 .5em}"
    "h3{font-size:1em;margin:1em 0 .3em}\n"
    "table{border-collapse:collapse;margin:.4em 0}th,td{border:1px solid #ccc;padding:.15em .6em;text-align:left;"
    "vertical-align:top}td.n{text-align:right}\n"
    "details{margin:.1em 0 .1em 1.3em}summary{cursor:pointer}p.line{margin:.1em 0 .1em 2.3em}\n"
    ".kind{color:#595959;font-size:.8em;text-transform:uppercase;letter-spacing:.04em}.name{font-weight:600}"
    ".tally{color:#595959}.none{font-style:italic;font-weight:400}\n"
    "ul.findings{margin:.2em 0 .4em;padding-left:2.2em}ul.findings li{margin:.15em 0}\n"
    ".severity{display:inline-block;min-width:5.5em;font-weight:600}.error .severity{color:#a3001b}"
    ".warning .severity{color:#7a4f00}.change .severity{color:#005a70}.progress .severity{color:#595959}\n"
    ".where,pre,code{font-family:ui-monospace,monospace;font-size:.92em}.where{color:#595959}"
    ".baseline{border:1px solid #aaa;border-radius:3px;padding:0 .3em;font-size:.85em}\n"
    "pre.diff{background:#f6f6f6;border:1px solid #ddd;padding:.5em;white-space:pre-wrap;tab-size:8}"
    ".add{background:#dcf5e3}.del{background:#fbe2e0}.hunk{color:#5a32a3}.head{font-weight:600}\n"
    "p.note{border-left:3px solid #bbb;padding-left:.6em}dt{font-weight:600}dd{margin:0 0 .4em 1.5em}\n"
    "@media print{body{max-width:none;margin:0}details::details-content{content-visibility:visible}"
    "a{color:inherit;text-decoration:none}}\n";

// Collects while the run goes on and writes only at its end. Reach and Add fill the line tables
// and the list of entries, in which findings are known by index; Finish groups them into the tree
// and builds the page as one string. The Write methods rely on what Group and Finish have made and
// must not run before them.
class HtmlReport : public Report {
public:
    // Keeps a reference to the stream, which must outlive the report, but its own copy of the node
    // list's name.
    explicit HtmlReport(const ReportTarget& target) : out_(target.out), nodesFile_(target.nodesFile) {}

    // The tree is grouped by configuration and labelled by name, so bare indexes would not be
    // enough.
    bool NeedsPlaceNames() const override { return true; }

    void Reach(const Place& place) override {
        // An empty task name marks a resource line. The two tables are indexed apart, since
        // resource lines and task lines are each counted from 0.
        Line& line = LineAt(place.task.empty() ? resources_ : tasks_, place.index);
        // Sets the names but leaves the line's entries alone, so findings added before the line
        // was reached stay with it.
        line.present = true;
        line.configuration = place.configuration;
        line.resource = place.resource;
        line.task = place.task;
        line.resourceIndex = place.resourceIndex;
    }

    // An entry belongs to the line it names by index, so that two of the same name in two
    // configurations are told apart; one that names none to its configuration or the inputs.
    void Add(const Entry& entry) override {
        entries_.push_back(entry);
        // The index, not a pointer, is what the other tables keep: entries_ may move its elements
        // as it grows.
        const size_t at = entries_.size() - 1;
        if (entry.taskIndex || entry.resourceIndex) {
            // A task index wins over a resource index, so a finding about a task is listed at the
            // task and reaches the resource only through ResourceTally.
            Line& line = entry.taskIndex ? LineAt(tasks_, *entry.taskIndex) : LineAt(resources_, *entry.resourceIndex);
            if (!line.present) {
                // The finding stands in for a line that the run has not reached, so it still has a
                // place in the tree. Replacing the whole line loses no findings, as a line gets
                // its first one only after it is marked present.
                line = {true, entry.configuration, entry.resource, entry.task, std::nullopt, {}};
                // For a task line the entry's resource index names its parent; a resource line has
                // none.
                if (entry.taskIndex) line.resourceIndex = entry.resourceIndex;
            }
            line.entries.push_back(at);
        } else if (!entry.configuration.empty()) {
            configurationEntries_.push_back(at);
        } else {
            inputs_.push_back(at);
        }
    }

    // The order matters: Group makes the tree, and the changes must be numbered before
    // WriteProject, whose links use the numbers that WriteChanges later puts on its headings.
    void Finish(const RunSummary& summary) override {
        Group();
        std::string page;
        Tally total;
        for (const Entry& entry : entries_) total.Count(entry.kind);
        // Kinds error, change, error, change get the numbers 0, 1, 0, 2; 0 means that the entry
        // has no heading to link to.
        changeNumbers_.assign(entries_.size(), 0);
        size_t changes = 0;
        for (size_t k = 0; k < entries_.size(); ++k)
            if (entries_[k].kind == EntryKind::kWouldChange) changeNumbers_[k] = ++changes;

        page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        // The inline style needs its own permission, since the default forbids every source. A
        // script, image or outside style sheet added to the page would be blocked by this line.
        page +=
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
        page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
        // The tally's text is made of numbers and fixed words, so it needs no escaping, unlike the
        // file name below.
        page += "<title>qent run" + std::string(summary.check ? " --check" : "") + ": " + total.Text() + "</title>\n";
        page += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
        page += "<h1>qent run" + std::string(summary.check ? " --check" : "") + "</h1>\n";
        if (!nodesFile_.empty()) page += "<p>The node list <code>" + HtmlEscaped(nodesFile_) + "</code></p>\n";
        WriteSummary(page, summary, total);
        WriteCounts(page, total);
        WriteProject(page, summary);
        WriteChanges(page, summary);
        WriteRules(page);
        page += "</body>\n</html>\n";
        // The page goes out in one piece, so nothing is written to the stream if the run never
        // gets to Finish.
        out_ << page;
        out_.flush();
    }

private:
    // Grows the table to reach the index, leaving empty lines in the gap: index 3 in an empty
    // table makes four. The reference holds only until the same table grows again.
    static Line& LineAt(std::vector<Line>& lines, size_t index) {
        if (index >= lines.size()) lines.resize(index + 1);
        return lines[index];
    }

    // Checks the range first, because a task may name a resource line beyond those that were
    // recorded.
    bool HasResource(std::optional<size_t> index) const {
        return index && *index < resources_.size() && resources_[*index].present;
    }

    // The last group of that name, or a new one.
    Configuration& GroupNamed(const std::string& name) {
        // Searches from the end, since a name can stand in more than one group and the latest is
        // wanted.
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group)
            if (group->name == name) return *group;
        groups_.push_back({name, {}, {}, {}});
        return groups_.back();
    }

    // Builds the tree from the tables. It adds to groups_ without clearing it, so it must run once
    // only. Resource lines come first, because tasks and configuration findings look for the
    // groups that they make.
    void Group() {
        // As long as resources_, so that one index serves both tables.
        tasksOf_.assign(resources_.size(), {});
        for (size_t r = 0; r < resources_.size(); ++r) {
            if (!resources_[r].present) continue;
            // Only neighbours share a group: configurations A, A, B, A give three groups, A, B and
            // A, in the node list's order.
            if (groups_.empty() || groups_.back().name != resources_[r].configuration)
                groups_.push_back({resources_[r].configuration, {}, {}, {}});
            groups_.back().resources.push_back(r);
        }
        for (size_t t = 0; t < tasks_.size(); ++t) {
            if (!tasks_[t].present) continue;
            // A task goes under its resource line if that line is known, else straight under its
            // configuration, so each present task is shown exactly once.
            if (HasResource(tasks_[t].resourceIndex))
                tasksOf_[*tasks_[t].resourceIndex].push_back(t);
            else
                GroupNamed(tasks_[t].configuration).tasks.push_back(t);
        }
        // A configuration with no known line gets a group here, so that its findings are not lost
        // from the page.
        for (const size_t k : configurationEntries_) GroupNamed(entries_[k].configuration).entries.push_back(k);
    }

    Tally TallyOf(const std::vector<size_t>& entries) const {
        Tally tally;
        for (const size_t k : entries) tally.Count(entries_[k].kind);
        return tally;
    }

    // The resource's own findings and those of its tasks together, so that a folded resource still
    // shows what lies beneath it. Needs tasksOf_, which Group fills.
    Tally ResourceTally(size_t r) const {
        Tally tally = TallyOf(resources_[r].entries);
        for (const size_t t : tasksOf_[r]) tally.Add(TallyOf(tasks_[t].entries));
        return tally;
    }

    // The result is markup with the name already escaped; escaping it again would show the tags as
    // text.
    static std::string NameOf(const std::string& name) {
        return name.empty() ? "<span class=\"name none\">(no name)</span>"
                            : "<span class=\"name\">" + HtmlEscaped(name) + "</span>";
    }

    // The heading of a node of the tree.
    static std::string Heading(const char* kind, const std::string& name, const Tally& tally) {
        // The kind goes in unescaped and must be a fixed word, as it is in every call of Node.
        return std::string("<span class=\"kind\">") + kind + "</span> " + NameOf(name) + " <span class=\"tally\">" +
               tally.Text() + "</span>";
    }

    // A node that has something to show folds, open when it holds a finding; one that has nothing
    // is a line of its own.
    static void Node(std::string& page, const char* kind, const std::string& name, const Tally& tally,
                     const std::string& body) {
        // An empty body stands for nothing to fold, which is why Findings and TaskNodes return an
        // empty string, not an empty list.
        if (body.empty()) {
            page += "<p class=\"line\">" + Heading(kind, name, tally) + "</p>\n";
            return;
        }
        page += std::string("<details class=\"") + kind + "\"" + (tally.Any() ? " open" : "") + "><summary>" +
                Heading(kind, name, tally) + "</summary>\n" + body + "</details>\n";
    }

    // Gives a link only for a rule that the engine knows, since WriteRules writes its headings
    // from the engine's table. Any other rule is shown as plain text, so that no link leads
    // nowhere.
    static std::string RuleLink(const std::string& rule) {
        if (rule.empty()) return "<span class=\"rule none\">(no rule)</span>";
        if (!engine::RuleNamed(rule)) return "<span class=\"rule\">" + HtmlEscaped(rule) + "</span>";
        return "<a class=\"rule\" href=\"#rule-" + HtmlEscaped(rule) + "\">" + HtmlEscaped(rule) + "</a>";
    }

    std::string Findings(const std::vector<size_t>& entries) const {
        if (entries.empty()) return std::string();
        std::string list = "<ul class=\"findings\">\n";
        for (const size_t k : entries) {
            const Entry& entry = entries_[k];
            // Serves both as the visible word and as the class that kStyle colours.
            const char* severity = SeverityName(entry.kind);
            list += std::string("<li class=\"") + severity + "\"><span class=\"severity\">" + severity + "</span> " +
                    RuleLink(entry.rule) + " ";
            if (const std::optional<std::string> state = BaselineStateName(entry.baseline))
                list += "<span class=\"baseline\">" + *state + "</span> ";
            // A would-change entry's text is its path, so the path becomes the link to its diff,
            // and no place is written after it.
            if (entry.kind == EntryKind::kWouldChange) {
                list += "<a href=\"#change-" + std::to_string(changeNumbers_[k]) + "\">" + HtmlEscaped(entry.text) +
                        "</a> would change";
            } else {
                list += "<span class=\"text\">" + HtmlEscaped(entry.text) + "</span>";
                if (!entry.file.empty())
                    list += " <span class=\"where\">" + HtmlEscaped(entry.file) +
                            (entry.line > 0 ? ":" + std::to_string(entry.line) : std::string()) + "</span>";
            }
            list += "</li>\n";
        }
        return list + "</ul>\n";
    }

    std::string TaskNodes(const std::vector<size_t>& tasks) const {
        std::string nodes;
        for (const size_t t : tasks)
            Node(nodes, "task", tasks_[t].task, TallyOf(tasks_[t].entries), Findings(tasks_[t].entries));
        return nodes;
    }

    // Neither text is escaped here, so callers pass only fixed words and numbers.
    static void WriteRow(std::string& page, const std::string& what, const std::string& value) {
        page += "<tr><th>" + what + "</th><td class=\"n\">" + value + "</td></tr>\n";
    }

    // Errors and warnings are counted from the entries that this report received; the other rows
    // come from the run's summary.
    void WriteSummary(std::string& page, const RunSummary& summary, const Tally& total) const {
        page += "<h2 id=\"summary\">Summary</h2>\n<table>\n";
        WriteRow(page, "resources", std::to_string(summary.resources));
        WriteRow(page, "tasks", std::to_string(summary.tasks));
        WriteRow(page, "errors", std::to_string(total.errors));
        WriteRow(page, "warnings", std::to_string(total.warnings));
        WriteRow(page, summary.check ? "files it would change" : "files changed", std::to_string(summary.filesChanged));
        WriteRow(page, "task check", summary.taskCheckOff ? "off" : "on");
        WriteRow(page, "completed", summary.walked ? "yes" : "no");
        // The row depends on whether a baseline was compared, not on the count, so an absent count
        // of 0 is still shown.
        if (summary.absent) WriteRow(page, "absent from the baseline", std::to_string(*summary.absent));
        WriteRow(page, "exit code", std::to_string(summary.exitCode));
        page += "</table>\n";
    }

    // The table by severity is written even when all its counts are 0; the one by rule only when
    // there are entries.
    void WriteCounts(std::string& page, const Tally& total) const {
        page += "<h2 id=\"counts\">Findings</h2>\n<table>\n<tr><th>severity</th><th>findings</th></tr>\n";
        const std::pair<const char*, size_t> severities[] = {{"error", total.errors},
                                                             {"warning", total.warnings},
                                                             {"change", total.changes},
                                                             {"progress", total.progress}};
        for (const auto& [severity, count] : severities)
            page += std::string("<tr class=\"") + severity + "\"><td><span class=\"severity\">" + severity +
                    "</span></td><td class=\"n\">" + std::to_string(count) + "</td></tr>\n";
        page += "</table>\n";
        if (entries_.empty()) return;
        page += "<table>\n<tr><th>rule</th><th>findings</th><th>means</th></tr>\n";
        size_t others = 0;
        // Counts the entries whose rule RuleNamed does not find; they share the last row, which
        // has no meaning to give.
        for (const Entry& entry : entries_) others += engine::RuleNamed(entry.rule) ? 0 : 1;
        // Going by the engine's table and not by the entries gives the rows a fixed order,
        // whatever order the findings came in.
        for (const engine::RuleFacts& rule : engine::kRules) {
            size_t count = 0;
            for (const Entry& entry : entries_) count += entry.rule == rule.id ? 1 : 0;
            if (count == 0) continue;
            page += "<tr><td>" + RuleLink(rule.id) + "</td><td class=\"n\">" + std::to_string(count) + "</td><td>" +
                    HtmlEscaped(rule.summary) + "</td></tr>\n";
        }
        if (others > 0)
            page +=
                "<tr><td>" + RuleLink("") + "</td><td class=\"n\">" + std::to_string(others) + "</td><td></td></tr>\n";
        page += "</table>\n";
    }

    // The two notes exclude each other: when the walk never began, that is the one given, whether
    // or not the task check was on.
    void WriteProject(std::string& page, const RunSummary& summary) const {
        page += "<h2 id=\"project\">The project</h2>\n";
        if (!summary.walked)
            page +=
                "<p class=\"note\">The run ended before its walk over the node list: an input could not be read, or "
                "the INI file names no processor type.</p>\n";
        else if (summary.taskCheckOff)
            page +=
                "<p class=\"note\">The task check is switched off (IgnoreCheckTaskScan): no task line was "
                "checked.</p>\n";
        if (!inputs_.empty()) Node(page, "inputs", "the run's own inputs", TallyOf(inputs_), Findings(inputs_));
        // Each group's body is built before its node, because the heading needs the whole tally
        // and Node needs to know whether the body is empty.
        for (const Configuration& group : groups_) {
            Tally tally = TallyOf(group.entries);
            // Findings about the configuration line come first, then tasks without a known
            // resource line, then the resources.
            std::string body = Findings(group.entries) + TaskNodes(group.tasks);
            for (const size_t r : group.resources) {
                const Tally resource = ResourceTally(r);
                // One error at a resource and one warning at its task show as "1 error, 1 warning"
                // on the resource, and are added to the configuration's count as well.
                tally.Add(resource);
                Node(body, "resource", resources_[r].resource, resource,
                     Findings(resources_[r].entries) + TaskNodes(tasksOf_[r]));
            }
            for (const size_t t : group.tasks) tally.Add(TallyOf(tasks_[t].entries));
            Node(page, "configuration", group.name, tally, body);
        }
        if (groups_.empty() && inputs_.empty()) page += "<p>The run reached no line of the node list.</p>\n";
    }

    // The diff's lines, each marked by its kind. A CR before each line's LF is left out of sight
    // where every line of the files has one, and shown where only some have.
    static std::string DiffBlock(const std::string& diff) {
        // The views point into diff, so they hold only as long as it does.
        std::vector<std::string_view> lines;
        for (size_t start = 0; start < diff.size();) {
            const size_t end = diff.find('\n', start);
            // A last line without a line feed ends at the end of the text, and a final line feed
            // adds no empty line: "a\nb" and "a\nb\n" both give two lines.
            const size_t stop = end == std::string::npos ? diff.size() : end;
            lines.emplace_back(diff.data() + start, stop - start);
            start = stop + 1;
        }
        // Counts the lines that come from the files and how many of them end in CR. File headers,
        // hunk headers and lines that start with a backslash are the diff's own and would spoil
        // the comparison.
        size_t content = 0, withCr = 0;
        bool inHunk = false;
        for (const std::string_view line : lines) {
            // Once set it stays set, so that a removed line whose text begins with "--" is marked
            // as removed and not taken for a file header.
            inHunk = inHunk || line.substr(0, 2) == "@@";
            if (!inHunk || line.empty() || line[0] == '@' || line[0] == '\\') continue;
            ++content;
            withCr += line.back() == '\r' ? 1 : 0;
        }
        // With 3 of 3 lines ending in CR the mark says nothing and is hidden; with 1 of 3 it may
        // be the very change, and HtmlEscaped shows it as \x0D.
        const bool hideCr = withCr == 0 || withCr == content;
        std::string block = "<pre class=\"diff\">";
        inHunk = false;
        for (std::string_view line : lines) {
            inHunk = inHunk || line.substr(0, 2) == "@@";
            // Shortens only the loop's own copy of the view.
            if (hideCr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            const char* kind = !inHunk                           ? "head"
                               : line.substr(0, 2) == "@@"       ? "hunk"
                               : !line.empty() && line[0] == '+' ? "add"
                               : !line.empty() && line[0] == '-' ? "del"
                                                                 : "same";
            // Tabs are kept, as the style shows the block with its white space and a tab width of
            // 8.
            block += std::string("<span class=\"") + kind + "\">" + HtmlEscaped(line, true) + "</span>\n";
        }
        return block + "</pre>\n";
    }

    // Without --check only the number of changed files is given; with it, each would-change entry
    // gets a heading and its diff.
    void WriteChanges(std::string& page, const RunSummary& summary) const {
        if (!summary.check) {
            page += "<h2 id=\"changes\">Changed files</h2>\n<p>The run changed " +
                    Counted(summary.filesChanged, "file", "files") + ".</p>\n";
            return;
        }
        page += "<h2 id=\"changes\">Files the run would change</h2>\n";
        bool any = false;
        for (size_t k = 0; k < entries_.size(); ++k) {
            const Entry& entry = entries_[k];
            if (entry.kind != EntryKind::kWouldChange) continue;
            any = true;
            // The id must match the link that Findings writes for the same entry; both take the
            // number from changeNumbers_.
            page += "<h3 id=\"change-" + std::to_string(changeNumbers_[k]) + "\"><code>" + HtmlEscaped(entry.file) +
                    "</code></h3>\n";
            // An entry has no diff when none was asked for, so the page names the call that shows
            // it.
            page += entry.diff.empty() ? "<p>qent run --check --diff shows how.</p>\n" : DiffBlock(entry.diff);
        }
        if (!any) page += "<p>None.</p>\n";
    }

    // Explains only the rules that some entry names, in the order of the engine's table.
    void WriteRules(std::string& page) const {
        bool heading = false;
        for (const engine::RuleFacts& rule : engine::kRules) {
            bool named = false;
            for (const Entry& entry : entries_) named = named || entry.rule == rule.id;
            if (!named) continue;
            // Written with the first rule that is named, so a page without known rules has no
            // empty section.
            if (!heading) page += "<h2 id=\"rules\">The rules</h2>\n";
            heading = true;
            // Escaped in the same way as in RuleLink, so that the link and this id stay equal.
            const std::string id = HtmlEscaped(rule.id);
            page.append("<h3 id=\"rule-").append(id).append("\"><code>").append(id).append("</code>: ");
            page.append(HtmlEscaped(rule.summary)).append("</h3>\n<dl>\n");
            const std::pair<const char*, const char*> parts[] = {{"What it checks", rule.description},
                                                                 {"Why it matters", rule.why},
                                                                 {"Example", rule.example},
                                                                 {"How to mend it", rule.mend}};
            for (const auto& [what, text] : parts)
                page += std::string("<dt>") + what + "</dt><dd>" + HtmlEscaped(text) + "</dd>\n";
            page += "</dl>\n<p><code>qent rule " + id + "</code> gives the same.</p>\n";
        }
    }

    std::ostream& out_;
    const std::string nodesFile_;
    // Copies in the order they came; the other tables refer to them by index, so nothing may be
    // removed or reordered.
    std::vector<Entry> entries_;
    // Indexed by the node list's own line counts, so they can hold gaps, which are marked by
    // Line::present.
    std::vector<Line> resources_, tasks_;
    // Entries that name no line: those without a configuration, and those with one.
    std::vector<size_t> inputs_, configurationEntries_;
    // Made when the run is over.
    std::vector<Configuration> groups_;
    std::vector<std::vector<size_t>> tasksOf_;  // the task lines of each resource line
    std::vector<size_t> changeNumbers_;         // of each would-change entry, from 1
};

}  // namespace

std::unique_ptr<Report> MakeHtmlReport(const ReportTarget& target) {
    return std::make_unique<HtmlReport>(target);
}

}  // namespace qent::cli
