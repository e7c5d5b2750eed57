#include "message_locator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "project/tool_layout.h"
#include "tasks/task_text.h"
#include "text/text.h"

namespace qent::cli {

namespace {

constexpr std::string_view kFileOpenError = "FileOpenError (";

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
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
    // The check's own reading of the text; its lines are views into it, so their place is known.
    text::LineReader lines(taskText, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    const TaskFinding finding = CheckTaskLines(lines, unit);
    if (!finding.messageDue) return std::nullopt;
    const size_t start = static_cast<size_t>(finding.line.data() - taskText.data());
    return 1 + static_cast<int>(std::count(taskText.begin(), taskText.begin() + start, '\n'));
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
    PointAtFile(text::ResourceSettingsPath(plan_.resources[*found].directory, plan_.resources[*found].name), location);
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
        PointAtFile(text::ResourceSettingsPath(plan_.resources[*resource].directory, plan_.resources[*resource].name),
                    location);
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
        return r.directory == path || text::RevisionCopyPath(r.directory) == path;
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
