// The engine's findings and changed files as report entries: UTF-8, and the files named relative
// to the reports' root where they lie under it.
#ifndef QENT_CLI_ENTRIES_H
#define QENT_CLI_ENTRIES_H

#include <optional>
#include <string>

#include "engine.h"
#include "report/report.h"

namespace qent::cli {

// Names the run's files (narrow text in the ANSI code page) for the reports: relative to the root
// with '/' separators where they lie under it, else whole with '/' separators; and, for a diff
// that `git apply` takes in the project folder, relative to that folder.
// The path with '/' separators: both builds take either separator in the run's paths.
std::string Slashed(std::string path);

class FileNames {
public:
    FileNames(const std::string& root, const std::string& project);  // UTF-8; paths as the run has them
    std::string Named(const std::string& path, bool& underRoot) const;
    std::optional<std::string> FromProject(const std::string& path) const;  // nothing: outside it
    const std::string& Root() const { return root_; }

private:
    std::string current_;         // the current folder when the run began
    std::string root_, project_;  // absolute and normal, with '/' separators
};

Entry EntryOf(const engine::Finding& finding, const FileNames& files);
Place PlaceOf(const engine::Place& place);

// A file that the call would change, from its would-change finding; with the change's bytes, its
// unified diff, paths a/... and b/... from the project folder, as `git apply` takes them there.
Entry ChangeEntryOf(const engine::Finding& finding, const engine::FileChange* change, const FileNames& files);

}  // namespace qent::cli

#endif
