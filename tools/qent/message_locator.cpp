#include "message_locator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "text/text.h"

namespace qent::cli {

namespace {

// As the task check cuts a line into key and value, and a value into its interval number.
constexpr std::string_view kTaskFieldSeparators = " ,():=;\r\n";
constexpr std::string_view kIntervalSeparators = "T#ms,\r\n";
constexpr std::string_view kFileOpenError = "FileOpenError (";

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The interval number of a value as the check reads it: its first piece, read as atoi reads it,
// held in 32 bits.
std::optional<int32_t> IntervalNumber(std::string_view value) {
    std::string_view piece;
    if (!text::Tokenizer(value, kIntervalSeparators).Next(piece)) return std::nullopt;
    const long long number = std::strtoll(std::string(piece).c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

// The time unit that an interval message names: the last number written just before "ms".
std::optional<int32_t> UnitOfMessage(std::string_view text) {
    for (size_t at = text.rfind("ms"); at != std::string_view::npos && at > 0; at = text.rfind("ms", at - 1)) {
        size_t start = at;
        while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
        if (start < at) return std::atoi(std::string(text.substr(start, at - start)).c_str());
    }
    return std::nullopt;
}

// The first index from `from` on, then from the start, whose entry `matches`: a name that stands
// twice in the node list is taken where the run has got to.
template <typename Entry, typename Matches>
std::optional<size_t> FindFrom(const std::vector<Entry>& entries, std::optional<size_t> from, Matches matches) {
    const size_t start = from.value_or(0);
    for (size_t k = 0; k < entries.size(); ++k) {
        const size_t index = (start + k) % entries.size();
        if (matches(entries[index])) return index;
    }
    return std::nullopt;
}

Location LocationOf(Rule rule) {
    Location location;
    location.rule = rule;
    return location;
}

}  // namespace

std::optional<int> IntervalLine(std::string_view taskText, int32_t unit) {
    if (unit == 0) return std::nullopt;
    text::LineReader lines(taskText, text::kLineBufferBytes);
    std::string_view line;
    int lineNumber = 1;
    size_t counted = 0;  // the bytes whose line feeds are counted in lineNumber
    while (lines.Next(line)) {
        const size_t start = static_cast<size_t>(line.data() - taskText.data());
        lineNumber += static_cast<int>(std::count(taskText.begin() + counted, taskText.begin() + start, '\n'));
        counted = start;
        const auto [key, value] = text::FirstFields<2>(line, kTaskFieldSeparators);
        if (key == "TYPE" && value != "CYCLIC") return std::nullopt;
        if (key != "INTERVAL") continue;
        const std::optional<int32_t> interval = IntervalNumber(value);
        if (interval && *interval % unit != 0) return lineNumber;
    }
    return std::nullopt;
}

MessageLocator::MessageLocator(const RunPlan& plan, ReadFile readFile) : plan_(plan), readFile_(std::move(readFile)) {}

Location MessageLocator::Locate(const Message& message) {
    if (message.kind == MessageKind::kProgress) return LocateProgress(message.text);
    if (message.kind == MessageKind::kError) return LocateError(message.text);
    return LocateChangedFile(message.text, false);
}

// The one progress message of a run names the resource whose settings were forced, as the last
// word but one.
Location MessageLocator::LocateProgress(const std::string& text) {
    Location location = LocationOf(Rule::kOtherProgress);
    const std::string_view head = std::string_view(text).substr(0, text.rfind(' '));
    const std::optional<size_t> found = FindFrom(plan_.resources, resourceReached_, [&](const PlanResource& resource) {
        return EndsWith(head, " " + resource.name);
    });
    if (!found) return location;
    resourceReached_ = found;
    location.rule = Rule::kDefaultsForced;
    location.resource = found;
    PointAtFile(plan_.resources[*found].directory + "\\" + plan_.resources[*found].name + ".SET", location);
    return location;
}

// An error names an unreadable file as "FileOpenError (<path>)", a task by "(<resource> <task>)"
// after its processor type in quotes, and a resource without a target by "(<resource>)".
Location MessageLocator::LocateError(const std::string& text) {
    if (StartsWith(text, kFileOpenError) && EndsWith(text, ")"))
        return LocateUnreadFile(text.substr(kFileOpenError.size(), text.size() - kFileOpenError.size() - 1));

    Location location = LocationOf(Rule::kOtherError);
    const std::optional<size_t> task = FindFrom(plan_.tasks, taskReached_, [&](const PlanTask& candidate) {
        return EndsWith(text, "(" + candidate.resourceName + " " + candidate.name + ")") &&
               text.find("'" + candidate.processorType + "'") != std::string::npos;
    });
    if (task) {
        taskReached_ = task;
        const PlanTask& found = plan_.tasks[*task];
        location.rule = Rule::kTaskInterval;
        location.task = task;
        location.resource = found.resource;
        PointAtFile(found.file, location);
        const std::optional<int32_t> unit = UnitOfMessage(text);
        const std::optional<std::string> content = unit ? readFile_(found.file) : std::nullopt;
        if (content) location.line = IntervalLine(*content, *unit).value_or(0);
        return location;
    }
    const std::optional<size_t> resource = FindFrom(
        plan_.resources, resourceReached_, [&](const PlanResource& r) { return EndsWith(text, "(" + r.name + ")"); });
    if (resource) {
        resourceReached_ = resource;
        location.rule = Rule::kMissingTarget;
        location.resource = resource;
        PointAtFile(plan_.resources[*resource].directory + "\\" + plan_.resources[*resource].name + ".SET", location);
    }
    return location;
}

// The file is a task's settings file, a resource's directory or its revision file copy (for names
// that cannot be joined into a path), or one of the run's two input files.
Location MessageLocator::LocateUnreadFile(const std::string& path) {
    Location location = LocationOf(Rule::kFileOpenError);
    PointAtFile(path, location);
    location.runInput = path == plan_.iniFile || path == plan_.nodesFile;
    const std::optional<size_t> task =
        FindFrom(plan_.tasks, taskReached_, [&](const PlanTask& candidate) { return candidate.file == path; });
    if (task) {
        taskReached_ = task;
        location.task = task;
        location.resource = plan_.tasks[*task].resource;
        return location;
    }
    const std::optional<size_t> resource = FindFrom(plan_.resources, resourceReached_, [&](const PlanResource& r) {
        return r.directory == path || r.directory + "\\RevNo_QV.txt" == path;
    });
    if (resource) {
        resourceReached_ = resource;
        location.resource = resource;
    }
    return location;
}

Location MessageLocator::LocateChangedFile(const std::string& path, bool inProject) const {
    Location location = LocationOf(Rule::kWouldChange);
    location.file = path;
    location.fileInProject = inProject;
    if (!inProject) return location;
    for (size_t k = 0; k < plan_.resources.size(); ++k) {
        if (StartsWith(path, plan_.resources[k].relativeDirectory + "/")) {
            location.resource = k;
            break;
        }
    }
    return location;
}

// A path inside the project folder becomes relative to it, with '/' separators.
void MessageLocator::PointAtFile(const std::string& path, Location& location) const {
    location.file = path;
    location.fileInProject = false;
    const std::string& project = plan_.project;
    if (project.empty() || !StartsWith(path, project)) return;
    size_t at = project.size();
    const bool atSeparator = at < path.size() && (path[at] == '\\' || path[at] == '/');
    const bool projectEndsWithSeparator = project.back() == '\\' || project.back() == '/';
    if (!atSeparator && !projectEndsWithSeparator) return;
    while (at < path.size() && (path[at] == '\\' || path[at] == '/')) ++at;
    std::string relative = path.substr(at);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    location.file = relative;
    location.fileInProject = true;
}

}  // namespace qent::cli
