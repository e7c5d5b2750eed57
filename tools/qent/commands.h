// The calls of qent, one function each: they take UTF-8 texts, call the library's exports and
// print what came back. Each returns the exit code of the call (exit_codes.h).
#ifndef QENT_CLI_COMMANDS_H
#define QENT_CLI_COMMANDS_H

#include <cstdint>
#include <ostream>
#include <string>

#include "library.h"
#include "report.h"

namespace qent::cli {

struct RunRequest {
    int32_t languageId = 0x0409;
    ReportFormat format = ReportFormat::kText;
    bool check = false;
    bool diff = false;
    std::string argumentString;
};

struct SetDefaultsRequest {
    std::string resourceDir;
    std::string resourceName;
    bool check = false;
    bool diff = false;
};

// What stops a run before the library is loaded: an argument string that lacks one of its three
// items (a usage error), a project folder that is not there. kExitClean when nothing does.
int CheckRunInputs(const std::string& argumentString, std::ostream& err);

int Run(const HandleResourceExports& library, const RunRequest& request, std::ostream& out, std::ostream& err);
int SetDefaults(const HandleResourceExports& library, const SetDefaultsRequest& request, std::ostream& out,
                std::ostream& err);
int ProjectPath(const HandleResourceExports& library, const std::string& configuration, const std::string& path,
                std::ostream& out, std::ostream& err);
int OnlineMode(const HandleResourceExports& library, const std::string& argument, std::ostream& out, std::ostream& err);
// Loads the library itself (`libraryPath` empty: the one beside qent), to say whether it can.
int Doctor(const std::string& libraryPath, std::ostream& out);

}  // namespace qent::cli

#endif
