// The calls of qent, one function each: they take UTF-8 texts, call the engine and print what
// came back. Each returns the exit code of the call (exit_codes.h).
#ifndef QENT_CLI_COMMANDS_H
#define QENT_CLI_COMMANDS_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "options/requests.h"
#include "options/run_inputs.h"

namespace qent::cli {

// What stops a run before it starts: an input that is missing or empty (a usage error), a
// project folder that is not there. kExitClean when nothing does.
int CheckRunInputs(const RunPaths& paths, std::ostream& err);

int Run(const RunRequest& request, std::ostream& out, std::ostream& err);
int SetDefaults(const SetDefaultsRequest& request, std::ostream& out, std::ostream& err);
// An empty resource folder or name: a usage error, named on `err`. kExitClean when there is none.
int CheckSetDefaultsArguments(const SetDefaultsRequest& request, std::ostream& err);
int ProjectPath(const std::string& configuration, const std::string& path, std::ostream& out, std::ostream& err);
int OnlineMode(const std::string& argument, std::ostream& out, std::ostream& err);
// Every rule of the engine's catalog with its severities and one line; `json`: as a JSON array.
int Rules(bool json, std::ostream& out);
// One rule's explanation; an unknown id is a usage error that suggests the nearest one.
int ExplainRule(const std::string& id, std::ostream& out, std::ostream& err);
// `libraryPath`: the built library that the DLL-driving calls would load (empty: the one beside
// qent). What keeps a run from starting is named on `err` as well.
// With `project`, its inputs as well: each readable, what the node list holds, the settings and
// task files missing or not writable.
// `projectFile`: the qent.toml that the project's inputs came from; empty when none did.
int Doctor(const std::string& libraryPath, const std::string& projectFile, const std::optional<RunPaths>& project,
           std::ostream& out, std::ostream& err);

}  // namespace qent::cli

#endif
