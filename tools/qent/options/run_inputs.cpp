#include "options/run_inputs.h"

#include <vector>

#include "common/text_encoding.h"
#include "engine.h"

namespace qent::cli {

RunPaths Resolved(const RunPaths& paths) {
    if (!paths.whole) return paths;
    const engine::RunInputs inputs = engine::InputsOfArgumentString(Utf8ToAnsi(paths.argumentString));
    RunPaths resolved = paths;
    resolved.iniFile = AnsiToUtf8(inputs.iniFile);
    resolved.nodesFile = AnsiToUtf8(inputs.nodesFile);
    resolved.project = AnsiToUtf8(inputs.project);
    return resolved;
}

std::string MissingItems(const RunPaths& resolved) {
    std::vector<const char*> missing;
    if (resolved.iniFile.empty()) missing.push_back("INIFILE");
    if (resolved.nodesFile.empty()) missing.push_back("NODES");
    if (resolved.project.empty()) missing.push_back("PROJECT");
    std::string text;
    for (size_t k = 0; k < missing.size(); ++k)
        text += std::string(k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    return text;
}

std::optional<std::string> ArgumentStringOf(const RunPaths& paths) {
    if (paths.whole) return paths.argumentString;
    for (const std::string* path : {&paths.iniFile, &paths.nodesFile, &paths.project})
        if (path->find('"') != std::string::npos) return std::nullopt;
    return "INIFILE=\"" + paths.iniFile + "\" NODES=\"" + paths.nodesFile + "\" PROJECT=\"" + paths.project + "\"";
}

}  // namespace qent::cli
