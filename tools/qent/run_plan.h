// What a run will walk: the resources and tasks of the node list, with the paths the library
// builds for them, so that the reports can name a test case per resource and task and point each
// message at its file.
#ifndef QENT_CLI_RUN_PLAN_H
#define QENT_CLI_RUN_PLAN_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace qent::cli {

// All texts are UTF-8; paths are joined with backslashes exactly as the library joins them, so
// that they compare equal with the paths in its messages.
struct PlanResource {
    std::string configuration;
    std::string name;
    std::string directory;          // <project>\C\<configuration>\R\<resource>
    std::string relativeDirectory;  // C/<configuration>/R/<resource>
};

struct PlanTask {
    std::optional<size_t> resource;  // the resource it is checked under; none before any resource line
    std::string configuration;
    std::string resourceName;
    std::string name;
    std::string processorType;
    std::string file;  // <resource directory>\<task>.set
};

struct RunPlan {
    std::string project;
    std::string iniFile;
    std::string nodesFile;
    bool nodesRead = false;     // the node list could be read
    bool taskCheckOff = false;  // IgnoreCheckTaskScan is set: no task is examined
    std::vector<PlanResource> resources;
    std::vector<PlanTask> tasks;
};

// The resource and task lines of a node list (narrow text in the ANSI code page), walked as the
// run walks them: the configuration and resource names of the resource pass carry over into the
// task pass.
void AddNodes(std::string_view nodes, RunPlan& plan);
void AddNodes(text::LineReader& lines, RunPlan& plan);

// The plan of a run over the three inputs (UTF-8): the node list read as the library reads it,
// and whether the task check is switched off.
RunPlan ReadRunPlan(const std::string& iniFile, const std::string& nodesFile, const std::string& project);

}  // namespace qent::cli

#endif
