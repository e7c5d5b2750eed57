// The calls of qent, one function each: they take UTF-8 texts, call the library's exports and
// print what came back. Each returns the exit code of the call.
#ifndef QENT_CLI_COMMANDS_H
#define QENT_CLI_COMMANDS_H

#include <cstdint>
#include <ostream>
#include <string>

#include "library.h"

namespace qent::cli {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitFinding = 1,  // an error message, a change that --check found, a failure, no marker
    kExitUsage = 2,
    kExitNoLibrary = 3,
};

struct RunRequest {
    int32_t languageId = 0x0409;
    bool json = false;
    bool check = false;
    std::string argumentString;
};

int Run(const HandleResourceExports& library, const RunRequest& request, std::ostream& out, std::ostream& err);
int SetDefaults(const HandleResourceExports& library, const std::string& resourceDir, const std::string& resourceName,
                std::ostream& out, std::ostream& err);
int ProjectPath(const HandleResourceExports& library, const std::string& configuration, const std::string& path,
                std::ostream& out, std::ostream& err);
int OnlineMode(const HandleResourceExports& library, const std::string& argument, std::ostream& out, std::ostream& err);

// The argument string of a run that names its three files one by one; nothing when a path holds a
// double quote, which the string cannot carry.
std::optional<std::string> ArgumentStringOf(const std::string& ini, const std::string& nodes,
                                            const std::string& project);

// A language identifier, decimal or 0x hexadecimal, up to 32 bits.
std::optional<int32_t> ParseLanguageId(const std::string& text);

}  // namespace qent::cli

#endif
