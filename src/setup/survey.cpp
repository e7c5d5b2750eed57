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
#include "run/processor_types.h"
#include "text/text.h"

namespace qent::engine {

namespace {

bool IsListed(const std::vector<std::string>& types, std::string_view type) {
    if (type.empty()) return false;
    for (const std::string& listed : types)
        if (listed == type) return true;
    return false;
}

void SurveyResource(const std::string& settingsFile, ProjectSurvey& survey) {
    if (!platform::InputFile::Open(settingsFile))
        survey.settingsMissing.push_back(settingsFile);
    else if (!platform::HeldFile::CanHold(settingsFile))
        survey.settingsNotWritable.push_back(settingsFile);
}

// One pass over the node list, as the resource pass reads it; task files under the names that the
// lines above them left, as the task pass finds them in the usual order.
void SurveyNodes(text::LineReader& lines, const RunInputs& inputs, const std::vector<std::string>& types,
                 ProjectSurvey& survey) {
    const unsigned codePage = platform::AnsiCodePage();
    std::string configuration;
    std::string resource;
    std::string_view line;
    while (lines.Next(line)) {
        const NodeLine node = ReadNodeLine(line);
        if (node.kind == NodeKind::kConfiguration) configuration = node.name;
        if (node.kind == NodeKind::kResource) resource = node.name;
        const std::string resourceDir = text::ResourceDirectory(inputs.project, configuration, resource);
        // Names that would lead out of their folder are never joined into a path that is opened.
        const bool safe = IsSafePathComponent(configuration, codePage) && IsSafePathComponent(resource, codePage);
        if (node.kind == NodeKind::kTask) {
            ++survey.tasks;
            const std::string taskFile = text::TaskSettingsPath(resourceDir, node.name);
            if (!safe || !IsSafePathComponent(node.name, codePage) || !platform::InputFile::Open(taskFile))
                survey.taskFilesMissing.push_back(taskFile);
        }
        if (node.kind != NodeKind::kResource) continue;
        ++survey.resources;
        if (!IsListed(types, node.resourceType)) continue;
        ++survey.selectedResources;
        const std::string settingsFile = text::ResourceSettingsPath(resourceDir, resource);
        if (safe)
            SurveyResource(settingsFile, survey);
        else
            survey.settingsMissing.push_back(settingsFile);
    }
}

}  // namespace

ProjectSurvey SurveyProject(const RunInputs& inputs) {
    ProjectSurvey survey;
    try {
        const std::optional<std::vector<std::string>> types = ReadProcessorTypes(inputs.iniFile);
        survey.iniReadable = platform::InputFile::Open(inputs.iniFile).has_value();
        survey.projectIsFolder = platform::IsFolder(inputs.project);
        std::optional<platform::InputFile> nodes = platform::InputFile::Open(inputs.nodesFile);
        survey.nodesReadable = nodes.has_value();
        if (!nodes) return survey;
        text::LineReader lines(*nodes, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
        SurveyNodes(lines, inputs, types.value_or(std::vector<std::string>{}), survey);
    } catch (const std::exception&) {
        // What could be surveyed before memory ran short stands.
    }
    return survey;
}

}  // namespace qent::engine
