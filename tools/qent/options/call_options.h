// qent's command line: its calls and their options, read into one invocation.
#ifndef QENT_CLI_CALL_OPTIONS_H
#define QENT_CLI_CALL_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "options/requests.h"

namespace qent::cli {

// kBaseline is a check whose findings go to a baseline file (Invocation::run) instead of reports.
enum class Call {
    kRun,
    kBaseline,
    kSetDefaults,
    kProjectPath,
    kOnlineMode,
    kDoctor,
    kRules,
    kRule,
    kVersion,
    kCacheClean
};

struct Invocation {
    Call call = Call::kRun;
    std::string libraryPath;  // --library; empty: the library beside qent
    RunRequest run;
    SetDefaultsRequest setDefaults;
    std::string configuration, path;        // project-path
    std::string onlineArgument;             // online-mode
    std::string ruleId;                     // rule
    std::string rulesFormat = "text";       // rules: text or json
    std::optional<RunPaths> doctorProject;  // doctor: the project inputs to check, when given
    std::string projectFile;                // the qent.toml that the call took its settings from; empty: none
    std::string cacheFolder;                // cache clean: the folder (UTF-8)
};

// Reads the arguments (UTF-8, the program's name first). Nothing when the call ends here, with
// --help or a usage error, which are printed; `exitCode` then holds the call's exit code.
std::optional<Invocation> ParseInvocation(std::vector<std::string> arguments, int& exitCode);

// A language identifier, decimal or 0x hexadecimal, up to 32 bits.
std::optional<int32_t> ParseLanguageId(const std::string& text);

}  // namespace qent::cli

#endif
