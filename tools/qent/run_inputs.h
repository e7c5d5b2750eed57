// The three inputs of a run, as its argument string names them.
#ifndef QENT_CLI_RUN_INPUTS_H
#define QENT_CLI_RUN_INPUTS_H

#include <optional>
#include <string>

namespace qent::cli {

struct RunInputs {
    std::string iniFile;
    std::string nodesFile;
    std::string project;
};

// The INIFILE, NODES and PROJECT items of `argumentString` (UTF-8), each as the library reads it.
RunInputs ReadRunInputs(const std::string& argumentString);

// The items a run needs that the argument string lacks or leaves empty, as "NODES and PROJECT";
// empty when it has all three.
std::string MissingItems(const RunInputs& inputs);

// The argument string of a run that names its three files one by one; nothing when a path holds a
// double quote, which the string cannot carry.
std::optional<std::string> ArgumentStringOf(const std::string& ini, const std::string& nodes,
                                            const std::string& project);

}  // namespace qent::cli

#endif
