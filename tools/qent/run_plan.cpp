/*
 * Builds the plan of a run by reading the node list twice, first for its resources and then for
 * its tasks. Both passes share one Walk, whose names and index outlive the first pass, so the
 * order of the passes affects which resource a task is filed under.
 */
#include "run_plan.h"

#include "platform/platform.h"
#include "project/tool_layout.h"
#include "run/node_line.h"
#include "settings_values.h"
#include "text/text.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

// The names a walk carries from line to line.
struct Walk {
    std::string configuration;
    std::string resource;
    std::optional<size_t> resourceIndex;
};

template <typename Act>
void WalkNodes(text::LineReader& lines, Walk& walk, Act act) {
    std::string_view line;
    while (lines.Next(line)) {
        const NodeLine node = ReadNodeLine(line);
        // Set before act runs, so that the callback sees the configuration in force at its line.
        // The resource fields are left to the callbacks, since each pass numbers resources its own
        // way.
        if (node.kind == NodeKind::kConfiguration) walk.configuration = AnsiToUtf8(node.name);
        act(node);
    }
}

}  // namespace

void AddNodes(std::string_view nodes, RunPlan& plan) {
    text::LineReader lines(nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    AddNodes(lines, plan);
}

void AddNodes(text::LineReader& lines, RunPlan& plan) {
    Walk walk;
    WalkNodes(lines, walk, [&](const NodeLine& node) {
        if (node.kind != NodeKind::kResource) return;
        walk.resource = AnsiToUtf8(node.name);
        // Taken before the push, so it is the index the new resource is about to get.
        walk.resourceIndex = plan.resources.size();
        const std::string relative = "C/" + walk.configuration + "/R/" + walk.resource;
        plan.resources.push_back({walk.configuration, walk.resource,
                                  text::ResourceDirectory(plan.project, walk.configuration, walk.resource), relative});
    });
    // The second pass counts resource lines again from 0 to find the index of each. The walk is
    // not reset: with resources 0 and 1 in the list, a task line ahead of the first resource line
    // gets index 1 and the names the first pass ended with. The index stays empty only if the list
    // has no resource line.
    size_t resourceLines = 0;
    if (!lines.Rewind()) return;
    WalkNodes(lines, walk, [&](const NodeLine& node) {
        if (node.kind == NodeKind::kResource) {
            walk.resource = AnsiToUtf8(node.name);
            walk.resourceIndex = resourceLines++;
        }
        if (node.kind != NodeKind::kTask) return;
        const std::string name = AnsiToUtf8(node.name);
        const std::string directory = text::ResourceDirectory(plan.project, walk.configuration, walk.resource);
        plan.tasks.push_back({walk.resourceIndex, walk.configuration, walk.resource, name, AnsiToUtf8(node.taskType),
                              text::TaskSettingsPath(directory, name)});
    });
}

RunPlan ReadRunPlan(const std::string& iniFile, const std::string& nodesFile, const std::string& project) {
    RunPlan plan;
    plan.project = project;
    plan.iniFile = iniFile;
    plan.nodesFile = nodesFile;
    // Only the presence of the value counts, not what it holds.
    plan.taskCheckOff = platform::ReadMachineValue(kIgnoreCheckTaskScan.subKey, kIgnoreCheckTaskScan.name).has_value();
    // A line at a time, as the hook reads it, so that a node list of any size can be planned.
    std::optional<platform::InputFile> nodes = platform::InputFile::Open(Utf8ToAnsi(nodesFile));
    plan.nodesRead = nodes.has_value();
    // An unreadable node list still gives a plan, with its paths and taskCheckOff set but no
    // resources or tasks; nodesRead tells it from an empty list.
    if (!nodes) return plan;
    text::LineReader lines(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    AddNodes(lines, plan);
    return plan;
}

}  // namespace qent::cli
