// The engine's findings and changed files as report entries: UTF-8, and the files named relative
// to the project folder where they lie in it.
#ifndef QENT_CLI_ENTRIES_H
#define QENT_CLI_ENTRIES_H

#include <string>

#include "engine.h"
#include "report.h"

namespace qent::cli {

// Where a path of the run (narrow text in the ANSI code page) stands: relative to `project` with
// '/' separators when it lies inside it, else whole.
class ProjectFiles {
public:
    explicit ProjectFiles(const std::string& project);
    void Name(const std::string& path, std::string& file, bool& inProject) const;

private:
    std::string project_;  // UTF-8, without a final separator
};

Entry EntryOf(const engine::Finding& finding, const ProjectFiles& files);
Place PlaceOf(const engine::Place& place);

// A file that the call would change; with `diff`, its unified diff, paths a/... and b/... from
// the project folder, as `git apply` takes them there.
Entry ChangeEntryOf(const engine::FileChange& change, const ProjectFiles& files, bool diff);

}  // namespace qent::cli

#endif
