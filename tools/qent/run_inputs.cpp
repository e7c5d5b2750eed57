/*
 * Takes the three inputs out of an argument string, names those that are missing, and builds such
 * a string from separate paths, quoting each so that it can hold spaces.
 */
#include "run_inputs.h"

#include <vector>

#include "hook_argument.h"

namespace qent::cli {

RunInputs ReadRunInputs(const std::string& argumentString) {
    const auto item = [&](const char* key) { return std::string(englib::FindHookArgumentValue(argumentString, key)); };
    return {item("INIFILE"), item("NODES"), item("PROJECT")};
}

std::string MissingItems(const RunInputs& inputs) {
    std::vector<const char*> missing;
    if (inputs.iniFile.empty()) missing.push_back("INIFILE");
    if (inputs.nodesFile.empty()) missing.push_back("NODES");
    if (inputs.project.empty()) missing.push_back("PROJECT");
    std::string text;
    // The first name gets no separator, the last " and ", one between them a comma: with all three
    // missing the text is "INIFILE, NODES and PROJECT".
    for (size_t k = 0; k < missing.size(); ++k)
        text += std::string(k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    return text;
}

std::optional<std::string> ArgumentStringOf(const std::string& ini, const std::string& nodes,
                                            const std::string& project) {
    for (const std::string* path : {&ini, &nodes, &project})
        if (path->find('"') != std::string::npos) return std::nullopt;
    return "INIFILE=\"" + ini + "\" NODES=\"" + nodes + "\" PROJECT=\"" + project + "\"";
}

}  // namespace qent::cli
