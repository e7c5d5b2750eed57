// What a run of some inputs would find to work on, read as the run reads it, without running it.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/engine.h"
#include "platform/platform.h"
#include "project/tool_layout.h"
#include "run/node_line.h"
#include "run/node_walk.h"
#include "run/processor_types.h"
#include "text/text.h"

namespace qent::engine {

namespace {

void SurveyResource(const std::string& settingsFile, ProjectSurvey& survey) {
    if (!platform::InputFile::Open(settingsFile))
        survey.settingsMissing.push_back(settingsFile);
    else if (!platform::HeldFile::CanHold(settingsFile))
        survey.settingsNotWritable.push_back(settingsFile);
}

// One pass over the node list, as the resource pass reads it; task files under the names that the
// lines above them left, as the task pass finds them in the usual order.
void SurveyNodes(NodeWalk& walk, ProjectSurvey& survey) {
    const unsigned codePage = platform::AnsiCodePage();
    while (walk.Read()) {
        walk.Enter();
        const WalkedLine& line = walk.Line();
        const NodeLine& node = line.node;
        if (node.kind == NodeKind::kTask) {
            ++survey.tasks;
            const std::string taskFile = layout::TaskSettingsPath(line.resourceDir, node.name);
            // Names that would lead out of their folder are never joined into a path that is opened.
            if (!line.namesSafe || !IsSafePathComponent(node.name, codePage) || !platform::InputFile::Open(taskFile))
                survey.taskFilesMissing.push_back(taskFile);
        }
        if (node.kind != NodeKind::kResource) continue;
        ++survey.resources;
        if (line.listedTimes == 0) continue;
        ++survey.selectedResources;
        const std::string settingsFile = layout::ResourceSettingsPath(line.resourceDir, line.resource);
        if (line.namesSafe)
            SurveyResource(settingsFile, survey);
        else
            survey.settingsMissing.push_back(settingsFile);
    }
}

}  // namespace

ProjectSurvey SurveyProject(const RunInputs& inputs) {
    ProjectSurvey survey;
    try {
        const std::vector<std::string> types = ReadProcessorTypes(inputs.iniFile).value_or(std::vector<std::string>{});
        survey.iniReadable = platform::InputFile::Open(inputs.iniFile).has_value();
        survey.projectIsFolder = platform::IsFolder(inputs.project);
        std::optional<platform::InputFile> nodes = platform::InputFile::Open(inputs.nodesFile);
        survey.nodesReadable = nodes.has_value();
        if (!nodes) return survey;
        text::LineReader lines(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
        NodeWalk walk(lines, inputs.project, types, platform::AnsiCodePage());
        SurveyNodes(walk, survey);
    } catch (const std::exception&) {
        // What could be surveyed before memory ran short stands.
    }
    return survey;
}

NodeListCounts CountNodeList(const std::string& nodesFile) {
    NodeListCounts counts;
    try {
        std::optional<platform::InputFile> nodes = platform::InputFile::Open(nodesFile);
        counts.readable = nodes.has_value();
        if (!nodes) return counts;
        text::LineReader lines(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
        const std::vector<std::string> noTypes;
        NodeWalk walk(lines, std::string(), noTypes, platform::AnsiCodePage());
        while (walk.Read()) {
            counts.resources += walk.Line().node.kind == NodeKind::kResource ? 1 : 0;
            counts.tasks += walk.Line().node.kind == NodeKind::kTask ? 1 : 0;
        }
    } catch (const std::exception&) {
        // What was counted before memory ran short stands.
    }
    return counts;
}

}  // namespace qent::engine
