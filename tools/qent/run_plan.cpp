#include "run_plan.h"

#include "hook/node_line.h"
#include "platform/platform.h"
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
void WalkNodes(std::string_view nodes, Walk& walk, Act act) {
    text::LineReader lines(nodes, text::kLineBufferBytes);
    std::string_view line;
    while (lines.Next(line)) {
        const NodeLine node = ReadNodeLine(line);
        if (node.kind == NodeKind::kConfiguration) walk.configuration = AnsiToUtf8(node.name);
        act(node);
    }
}

}  // namespace

void AddNodes(std::string_view nodes, RunPlan& plan) {
    Walk walk;
    WalkNodes(nodes, walk, [&](const NodeLine& node) {
        if (node.kind != NodeKind::kResource) return;
        walk.resource = AnsiToUtf8(node.name);
        walk.resourceIndex = plan.resources.size();
        const std::string relative = "C/" + walk.configuration + "/R/" + walk.resource;
        plan.resources.push_back({walk.configuration, walk.resource,
                                  plan.project + "\\C\\" + walk.configuration + "\\R\\" + walk.resource, relative});
    });
    size_t resourceLines = 0;
    WalkNodes(nodes, walk, [&](const NodeLine& node) {
        if (node.kind == NodeKind::kResource) {
            walk.resource = AnsiToUtf8(node.name);
            walk.resourceIndex = resourceLines++;
        }
        if (node.kind != NodeKind::kTask) return;
        const std::string name = AnsiToUtf8(node.name);
        const std::string directory = plan.project + "\\C\\" + walk.configuration + "\\R\\" + walk.resource;
        plan.tasks.push_back({walk.resourceIndex, walk.configuration, walk.resource, name, AnsiToUtf8(node.taskType),
                              directory + "\\" + name + ".set"});
    });
}

RunPlan ReadRunPlan(const std::string& iniFile, const std::string& nodesFile, const std::string& project) {
    RunPlan plan;
    plan.project = project;
    plan.iniFile = iniFile;
    plan.nodesFile = nodesFile;
    plan.taskCheckOff = platform::ReadMachineValue(kIgnoreCheckTaskScan.subKey, kIgnoreCheckTaskScan.name).has_value();
    const std::optional<std::string> nodes = platform::ReadWholeFile(Utf8ToAnsi(nodesFile));
    plan.nodesRead = nodes.has_value();
    if (nodes) AddNodes(*nodes, plan);
    return plan;
}

}  // namespace qent::cli
