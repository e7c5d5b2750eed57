/*
 * Turns the engine's findings, places and file changes into the report's own structures,
 * converting their narrow text to UTF-8 on the way. Findings and changes both take their file
 * names from one ProjectFiles object, which holds the converted project folder, so the same path
 * is named alike in both.
 */
#include "entries.h"

#include "text_encoding.h"
#include "unified_diff.h"

namespace qent::cli {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The error case leaves the switch for the last return, which also takes a value outside the
// enumeration: an unknown severity counts as an error.
EntryKind KindOf(engine::Severity severity) {
    switch (severity) {
        case engine::Severity::kProgress:
            return EntryKind::kProgress;
        case engine::Severity::kWarning:
            return EntryKind::kWarning;
        case engine::Severity::kError:
            break;
    }
    return EntryKind::kError;
}

}  // namespace

// Final separators go, so that Name can expect one right after the folder. The size test keeps a
// path that is a lone separator from becoming empty.
ProjectFiles::ProjectFiles(const std::string& project) : project_(AnsiToUtf8(project)) {
    while (project_.size() > 1 && IsSeparator(project_.back())) project_.pop_back();
}

void ProjectFiles::Name(const std::string& path, std::string& file, bool& inProject) const {
    file = AnsiToUtf8(path);
    // The size test comes first: it keeps the index in range and leaves out the folder itself. The
    // separator test stops C:\work from claiming C:\work2\a.txt. The comparison is byte by byte,
    // so a difference in case puts a file outside.
    inProject = !project_.empty() && file.size() > project_.size() + 1 &&
                file.compare(0, project_.size(), project_) == 0 && IsSeparator(file[project_.size()]);
    // With the project C:\work, C:\work\src\a.txt becomes src/a.txt. A path outside keeps its
    // separators.
    if (inProject) file = Slashed(file.substr(project_.size() + 1));
}

Entry EntryOf(const engine::Finding& finding, const ProjectFiles& files) {
    Entry entry;
    entry.kind = KindOf(finding.severity);
    entry.rule = engine::RuleId(finding.rule);
    entry.code = finding.code;
    entry.text = AnsiToUtf8(finding.text);
    entry.configuration = AnsiToUtf8(finding.configuration);
    entry.resource = AnsiToUtf8(finding.resource);
    entry.task = AnsiToUtf8(finding.task);
    entry.resourceIndex = finding.resourceIndex;
    entry.taskIndex = finding.taskIndex;
    if (!finding.file.empty()) files.Name(finding.file, entry.file, entry.fileInProject);
    entry.line = finding.line;
    return entry;
}

Place PlaceOf(const engine::Place& place) {
    return {AnsiToUtf8(place.configuration), AnsiToUtf8(place.resource), AnsiToUtf8(place.task), place.index};
}

Entry ChangeEntryOf(const engine::FileChange& change, const ProjectFiles& files, bool diff) {
    Entry entry;
    entry.kind = EntryKind::kWouldChange;
    entry.rule = kWouldChangeRule;
    files.Name(change.path, entry.file, entry.fileInProject);
    entry.text = entry.file;
    if (!diff) return entry;
    // The files are narrow text in the ANSI code page; the diff is shown in UTF-8.
    const std::string before = entry.fileInProject ? "a/" + entry.file : entry.file;
    const std::string after = entry.fileInProject ? "b/" + entry.file : entry.file;
    // A file that did not exist before is compared with an empty text and named /dev/null, the
    // usual mark of a new file in a unified diff.
    entry.diff = UnifiedDiff(AnsiToUtf8(change.before.value_or("")), change.after ? AnsiToUtf8(*change.after) : "",
                             change.before ? before : "/dev/null", after);
    return entry;
}

}  // namespace qent::cli
