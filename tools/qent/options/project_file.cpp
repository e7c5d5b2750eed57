/*
 * Turns the text of a project file into checked settings or a single fault. ParseProjectFile
 * parses the TOML, then a Reader refuses unknown keys before it reads the known ones one after
 * another, checking their values and joining relative paths to the file's folder. A bad value ends
 * the reading at once: Fail throws a KeyFault, which ParseProjectFile catches and returns as a
 * plain value, so only the first fault found is reported.
 */
#include "options/project_file.h"

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_threads.h"
#include "engine.h"
#include "options/option_suggestion.h"
#include "options/rule_selection.h"
#include "report/report.h"

namespace qent::cli {

namespace {

// Read refuses a key that is not listed here before it looks at any value, so a new key needs an
// entry here as well as its reading there. The list also feeds the suggestion for a mistyped key.
const std::vector<std::string>& KnownKeys() {
    static const std::vector<std::string> keys{"ini",    "nodes",   "project", "argument-string", "lang",   "select",
                                               "ignore", "fail-on", "root",    "baseline",        "format", "jobs",
                                               "cache"};
    return keys;
}

// A fault of one key, at the line where the file gives its value.
struct KeyFault {
    ProjectFileFault fault;
};

// Never returns, so callers use a value right after its check without another branch.
[[noreturn]] void Fail(const toml::node& node, const std::string& key, std::string message) {
    throw KeyFault{{static_cast<int>(node.source().begin.line), key, std::move(message)}};
}

// Any path that starts with a letter and a colon counts, even "C:data" with no separator, and so
// does one leading slash of either kind.
bool IsAbsolute(const std::string& path) {
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// `path` as the file's folder reads it: a relative path is the folder and the path joined by one
// separator, nothing else changed; a path from the root of a Windows drive stays on the folder's
// drive.
std::string FromFolder(const std::string& folder, const std::string& path) {
    // Judged by the folder's own text, a backslash or a drive's colon, not by the platform qent
    // runs on.
    const bool windows = folder.find('\\') != std::string::npos || (folder.size() >= 2 && folder[1] == ':');
    // With the folder D:\proj, "\data" becomes "D:\data". A path that starts with two separators,
    // such as \\server\share, names its own root and falls through to be returned unchanged.
    if (windows && !path.empty() && (path[0] == '\\' || path[0] == '/') && folder.size() >= 2 && folder[1] == ':' &&
        (path.size() < 2 || (path[1] != '\\' && path[1] != '/')))
        return folder.substr(0, 2) + path;
    if (IsAbsolute(path)) return path;
    const char separator = windows ? '\\' : '/';
    // A root folder such as "/" or "C:\" already ends in a separator, and a second one must not be
    // added.
    const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return ends ? folder + path : folder + separator + path;
}

class Reader {
public:
    Reader(const toml::table& table, std::string folder, bool (*spellable)(const std::string&))
        : table_(table), folder_(std::move(folder)), spellable_(spellable) {}

    ProjectFile Read() {
        for (const auto& [key, node] : table_) {
            const std::string name(key.str());
            bool known = false;
            for (const std::string& each : KnownKeys()) known = known || each == name;
            if (known) continue;
            // "node" is one edit from "nodes", so that is suggested; with no key near enough the
            // message ends without a suggestion.
            const std::optional<std::string> nearest = NearestOption(name, KnownKeys());
            Fail(node, name,
                 "is not a key of qent.toml" + (nearest ? "; did you mean '" + *nearest + "'?" : std::string()));
        }
        ProjectFile file;
        ReadInputs(file);
        if (const toml::node* node = table_.get("lang")) file.lang = Language(*node);
        file.select = RuleList("select");
        file.ignore = RuleList("ignore");
        file.failOn = FailOnList();
        if (const toml::node* node = table_.get("root")) file.root = FromFolder(folder_, Text(*node, "root"));
        if (const toml::node* node = table_.get("baseline"))
            file.baseline = FromFolder(folder_, Text(*node, "baseline"));
        if (const toml::node* node = table_.get("format")) file.formats = Formats(*node);
        if (const toml::node* node = table_.get("jobs")) file.jobs = Jobs(*node);
        if (const toml::node* node = table_.get("cache")) file.cache = Cache(*node);
        return file;
    }

private:
    // Strings from the file pass through here, list items included, so the code page check holds
    // for rule ids and formats as well as for paths.
    std::string Text(const toml::node& node, const std::string& key) const {
        const std::optional<std::string> value = node.value<std::string>();
        if (!node.is_string() || !value) Fail(node, key, "takes a string");
        if (!spellable_(*value)) Fail(node, key, "holds text that the ANSI code page cannot spell");
        return *value;
    }

    std::vector<std::string> Texts(const toml::node& node, const std::string& key) const {
        const toml::array* array = node.as_array();
        if (array == nullptr) Fail(node, key, "takes a list of strings");
        std::vector<std::string> texts;
        // A wrong item fails at its own line, which in a list over several lines is not the
        // list's.
        for (const toml::node& item : *array) texts.push_back(Text(item, key));
        return texts;
    }

    void ReadInputs(ProjectFile& file) const {
        const toml::node* whole = table_.get("argument-string");
        const toml::node* parts[] = {table_.get("ini"), table_.get("nodes"), table_.get("project")};
        const bool anyPart = parts[0] != nullptr || parts[1] != nullptr || parts[2] != nullptr;
        if (whole != nullptr && anyPart)
            Fail(*whole, "argument-string", "names the inputs, and so do ini, nodes or project: give one or the other");
        RunPaths paths;
        if (whole != nullptr) {
            const engine::RunInputs inputs = engine::InputsOfArgumentString(Text(*whole, "argument-string"));
            paths.iniFile = inputs.iniFile;
            paths.nodesFile = inputs.nodesFile;
            paths.project = inputs.project;
        } else if (anyPart) {
            // Names, parts and targets share one order, so an input must stand at the same index
            // in all three.
            const char* names[] = {"ini", "nodes", "project"};
            std::string* targets[] = {&paths.iniFile, &paths.nodesFile, &paths.project};
            for (size_t k = 0; k < 3; ++k) {
                if (parts[k] != nullptr) *targets[k] = Text(*parts[k], names[k]);
            }
        } else {
            // With no input key `inputs` stays nothing, which differs from inputs that are present
            // but empty.
            return;
        }
        // The paths are the file's, wherever qent is run from: they are taken from its folder, and
        // the run gets them one by one.
        for (std::string* path : {&paths.iniFile, &paths.nodesFile, &paths.project})
            if (!path->empty()) *path = FromFolder(folder_, *path);
        paths.whole = false;
        paths.argumentString.clear();
        file.inputs = paths;
    }

    // true: the checks keep a cache in the default folder; false: none; a folder: there.
    CacheSetting Cache(const toml::node& node) const {
        // value() also converts between types, so is_boolean is what keeps a number such as 1 from
        // being read as true.
        if (const std::optional<bool> on = node.value<bool>(); node.is_boolean() && on) return {*on, {}};
        if (!node.is_string()) Fail(node, "cache", "takes true, false or a folder");
        const std::string folder = Text(node, "cache");
        // Refused because an empty folder in CacheSetting means the default one.
        if (folder.empty()) Fail(node, "cache", "names no folder; give true, false or a folder");
        return {true, FromFolder(folder_, folder)};
    }

    std::string Language(const toml::node& node) const {
        const std::optional<int64_t> value = node.value<int64_t>();
        // A whole float such as 1033.0 would convert to an integer, so the node's own type is
        // checked too.
        if (!node.is_integer() || !value) Fail(node, "lang", "takes an integer, such as 1033 or 0x0411");
        if (*value < 0 || *value > 0xFFFFFFFFLL) Fail(node, "lang", "is not a language identifier of 32 bits");
        // The parser has already read the notation, so 0x0411 comes out as "1041".
        return std::to_string(*value);
    }

    static size_t Jobs(const toml::node& node) {
        const std::optional<int64_t> value = node.value<int64_t>();
        // The range is checked while the value is still signed; a cast first would turn -1 into a
        // huge count. `value` is tested before it is read.
        if (!node.is_integer() || !value || *value < 1 || *value > static_cast<int64_t>(kMostJobs))
            Fail(node, "jobs", "takes a number of threads from 1 to " + std::to_string(kMostJobs));
        return static_cast<size_t>(*value);
    }

    // An empty list gives an empty text, so a key set to [] is still present in the result, unlike
    // a key left out.
    static std::string Joined(const std::vector<std::string>& texts) {
        std::string list;
        for (const std::string& text : texts) list += (list.empty() ? "" : ",") + text;
        return list;
    }

    std::optional<std::string> RuleList(const char* key) const {
        const toml::node* node = table_.get(key);
        if (node == nullptr) return std::nullopt;
        const std::vector<std::string> ids = Texts(*node, key);
        for (const std::string& id : ids) {
            std::string unknown;
            // Each string must hold exactly one id: one with a comma would pass for two once the
            // list is joined.
            if (id.empty() || id.find(',') != std::string::npos || !RuleIdsOf(id, unknown))
                Fail(*node, key, "no rule has the id '" + id + "'; the rules are " + KnownRuleIds());
        }
        return Joined(ids);
    }

    std::optional<std::string> FailOnList() const {
        const toml::node* node = table_.get("fail-on");
        if (node == nullptr) return std::nullopt;
        const std::string list = Joined(Texts(*node, "fail-on"));
        // Checked after joining, so FailOnOf judges the list as a whole and the fault points at
        // the key, not at an item.
        if (!FailOnOf(list)) Fail(*node, "fail-on", "takes a list of error, change or never");
        return list;
    }

    std::vector<std::string> Formats(const toml::node& node) const {
        std::vector<std::string> formats = Texts(node, "format");
        for (std::string& format : formats) {
            const size_t equals = format.find('=');
            // Only the first '=' splits, so a file name may hold others. Without one, substr(0,
            // npos) takes the whole text as the format's name. "json=" is refused: its '=' is at 4
            // and its size is 5.
            if (!ReportFormatNamed(format.substr(0, equals)) ||
                (equals != std::string::npos && equals + 1 == format.size()))
                Fail(
                    node, "format",
                    "takes F or F=FILE, F one of text, json, jsonl, sarif, junit, github, gitlab, html; not " + format);
            if (equals != std::string::npos && equals + 1 < format.size())
                format = format.substr(0, equals + 1) + FromFolder(folder_, format.substr(equals + 1));
        }
        return formats;
    }

    // A reference, so the table must outlive the Reader.
    const toml::table& table_;
    std::string folder_;
    bool (*spellable_)(const std::string&);
};

}  // namespace

std::variant<ProjectFile, ProjectFileFault> ParseProjectFile(std::string_view text, const std::string& folder,
                                                             bool (*spellable)(const std::string&)) {
    // Declared outside the try block because the Reader below refers to it.
    toml::table table;
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& error) {
        // The key stays empty here, as text that does not parse has no key to blame.
        return ProjectFileFault{static_cast<int>(error.source().begin.line), {}, std::string(error.description())};
    }
    try {
        // `path` is still empty in this result; LoadProjectFile fills it in afterwards.
        return Reader(table, folder, spellable).Read();
    } catch (const KeyFault& fault) {
        return fault.fault;
    }
}

std::string FaultText(const std::string& file, const ProjectFileFault& fault) {
    std::string text = file;
    if (fault.line > 0) text += ":" + std::to_string(fault.line);
    text += ": ";
    if (!fault.key.empty()) text += "key '" + fault.key + "' ";
    return text + fault.message;
}

}  // namespace qent::cli
