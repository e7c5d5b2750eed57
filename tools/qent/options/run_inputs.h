// The three inputs of a run, as the command line names them.
#ifndef QENT_CLI_RUN_INPUTS_H
#define QENT_CLI_RUN_INPUTS_H

#include <optional>
#include <string>

namespace qent::cli {

// UTF-8. Either the hook's argument string whole, or the three paths one by one; once made
// Absolute, the three paths are there either way, read from the string once.
struct RunPaths {
    std::string argumentString;
    std::string iniFile, nodesFile, project;
    bool whole = true;  // the argument string names them
    // Why a relative path could not be made absolute (it is left as it was); empty when all were.
    std::string unplaced;
};

// The paths as a command line means them: each relative one made absolute against the current
// folder (platform::AbsolutePath), before the engine or a driven library sees it; an argument
// string is read as the hook reads it, and rebuilt around its absolute paths, its other items as
// they were.
RunPaths Absolute(const RunPaths& paths);
// One such path (UTF-8), left as it was when it is already absolute; `unplaced` says why when it
// cannot be made so, unless it says something already.
std::string AbsolutePath(const std::string& path, std::string& unplaced);

// The items a run needs that the inputs lack or leave empty, as "NODES and PROJECT"; empty when
// it has all three.
std::string MissingItems(const RunPaths& resolved);

// The argument string of a run, for a library driven as the host drives it; nothing when a path
// holds a double quote, which the string cannot carry.
std::optional<std::string> ArgumentStringOf(const RunPaths& paths);

}  // namespace qent::cli

#endif
