// qent.toml: a project's inputs and the options of its runs, kept with the project so that a plain
// `qent run` anywhere under it runs that project the way the team agreed on.
#ifndef QENT_CLI_PROJECT_FILE_H
#define QENT_CLI_PROJECT_FILE_H

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "options/run_inputs.h"

namespace qent::cli {

constexpr const char* kProjectFileName = "qent.toml";

// The checks' default cache folder, beside the project file or in the root folder.
constexpr const char* kCacheFolderName = ".qent_cache";

// Whether the checks keep a cache, and where: a real run never takes one.
struct CacheSetting {
    bool on = false;
    std::string folder;  // empty: the default folder
};

// What a project file sets, UTF-8, every path in it already taken from the file's folder. A key
// the file leaves out is nothing here, and the command line's default then stands.
struct ProjectFile {
    std::string path;                                   // the file itself
    std::optional<RunPaths> inputs;                     // the three paths; an argument string is read into them
    std::optional<std::string> lang;                    // decimal, as --lang takes it
    std::optional<std::string> select, ignore, failOn;  // comma lists, as their options take them
    std::optional<std::string> root;
    std::optional<std::string> baseline;
    std::optional<size_t> jobs;                       // the threads of a run, 1 to 64
    std::optional<std::vector<std::string>> formats;  // each F or F=FILE
    std::optional<CacheSetting> cache;
};

// Where a project file is wrong, for a message that names the file, the line and the key.
struct ProjectFileFault {
    int line = 0;     // 1-based; 0 when the file as a whole is at fault
    std::string key;  // empty when no key is at fault (the text does not parse)
    std::string message;
};

// Reads the text of a project file that lies in `folder` (an absolute UTF-8 path). `spellable`
// tells whether a text can be spelt in the ANSI code page, which every path and argument string
// of a run must be.
std::variant<ProjectFile, ProjectFileFault> ParseProjectFile(std::string_view text, const std::string& folder,
                                                             bool (*spellable)(const std::string&));

// "qent.toml:3: key 'nodes' ...", the fault as a usage error names it.
std::string FaultText(const std::string& file, const ProjectFileFault& fault);

// The project file of a call: the one named (`named`, from the current folder), else, when
// `search`, qent.toml in the current folder or the nearest folder above it, the search ending at
// a folder that holds .git and never going above the home folder. `file` is nothing when there is
// none; `exitCode` is kExitCannotStart for a file that cannot be read and kExitUsage for one that
// is wrong, which `error` then names.
struct LoadedProjectFile {
    std::optional<ProjectFile> file;
    int exitCode = 0;
    std::string error;
};
LoadedProjectFile LoadProjectFile(const std::optional<std::string>& named, bool search);

}  // namespace qent::cli

#endif
