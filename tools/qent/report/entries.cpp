#include "report/entries.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/text_encoding.h"
#include "platform/platform.h"
#include "report/unified_diff.h"
#include "text/text.h"

namespace qent::cli {

namespace {

namespace fs = std::filesystem;

// No empty, "." or ".." part after its root, and no '/' at its end: as lexically_normal gives it.
// The run's paths nearly always are, and each finding that names a file passes here.
bool IsNormal(std::string_view path) {
    if (!platform::IsRootedPath(path) && path.find(':') != std::string_view::npos)
        return false;  // a drive, or a stream
    size_t start = platform::IsRootedPath(path) ? path.find('/') + 1 : 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// The path made absolute against `folder` (absolute and normal) and normal, with '/' separators.
std::string Absolute(const std::string& path, const std::string& folder) {
    std::string slashed = Slashed(path);
    if (IsNormal(slashed)) {
        if (platform::IsRootedPath(slashed)) return slashed;
        return folder.back() == '/' ? folder + slashed : folder + "/" + slashed;
    }
    const fs::path given = fs::u8path(slashed);
    return (given.is_absolute() ? given : fs::u8path(folder) / given).lexically_normal().generic_u8string();
}

// The current folder, absolute and normal, with '/' separators; "." when it cannot be had.
std::string CurrentFolder() {
    std::error_code failed;
    const fs::path current = fs::current_path(failed);
    return failed ? std::string(".") : current.lexically_normal().generic_u8string();
}

// `path` from `folder` (both absolute and normal); nothing when it does not lie under it.
std::optional<std::string> Below(const std::string& folder, const std::string& path) {
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return path.substr(prefix.size());
}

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

// The message in UTF-8, each of its pieces read in its own code page: a Japanese text reads right
// whatever the ANSI code page is. The whole of it: only the host's buffer cuts a long message.
std::string MessageText(const engine::Finding& finding) {
    const engine::Message& message = finding.message;
    if (message.format == nullptr) return AnsiToUtf8(finding.text);
    std::array<std::string, engine::Message::kMostArguments> arguments;
    std::array<std::string_view, engine::Message::kMostArguments> pieces;
    for (size_t k = 0; k < message.argumentCount; ++k) {
        arguments[k] = CodePageToUtf8(message.arguments[k].codePage, message.arguments[k].text);
        pieces[k] = arguments[k];
    }
    return text::Substitute(CodePageToUtf8(message.codePage, message.format), pieces.data(), message.argumentCount);
}

}  // namespace

std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

FileNames::FileNames(const std::string& root, const std::string& project)
    : current_(CurrentFolder()),
      root_(Absolute(root.empty() ? "." : root, current_)),
      project_(Absolute(project, current_)) {}

std::string FileNames::Named(const std::string& path, bool& underRoot) const {
    const std::string absolute = Absolute(AnsiToUtf8(path), current_);
    const std::optional<std::string> below = Below(root_, absolute);
    underRoot = below.has_value();
    return below.value_or(absolute);
}

std::optional<std::string> FileNames::FromProject(const std::string& path) const {
    return Below(project_, Absolute(AnsiToUtf8(path), current_));
}

namespace {

// The file as a fingerprint names it, the same on every machine and wherever the project lies.
std::string StableFileOf(const Entry& entry, const std::string& path, const FileNames& files) {
    if (entry.file.empty() || entry.fileUnderRoot) return entry.file;
    if (const std::optional<std::string> inProject = files.FromProject(path)) return *inProject;
    return entry.file.substr(entry.file.rfind('/') + 1);
}

}  // namespace

Entry EntryOf(const engine::Finding& finding, const FileNames& files) {
    Entry entry;
    entry.kind = KindOf(finding.severity);
    entry.rule = engine::RuleId(finding.rule);
    entry.code = finding.code;
    entry.text = MessageText(finding);
    entry.configuration = AnsiToUtf8(finding.configuration);
    entry.resource = AnsiToUtf8(finding.resource);
    entry.task = AnsiToUtf8(finding.task);
    entry.resourceIndex = finding.resourceIndex;
    entry.taskIndex = finding.taskIndex;
    if (!finding.file.empty()) entry.file = files.Named(finding.file, entry.fileUnderRoot);
    entry.line = finding.line;
    entry.stableFile = StableFileOf(entry, finding.file, files);
    entry.lineContent = finding.lineContent;
    return entry;
}

Place PlaceOf(const engine::Place& place) {
    return {AnsiToUtf8(place.configuration), AnsiToUtf8(place.resource), AnsiToUtf8(place.task), place.index,
            place.resourceIndex};
}

Entry ChangeEntryOf(const engine::Finding& finding, const engine::FileChange* change, const FileNames& files) {
    Entry entry;
    entry.kind = EntryKind::kWouldChange;
    entry.rule = engine::RuleId(engine::Rule::kWouldChange);
    entry.configuration = AnsiToUtf8(finding.configuration);
    entry.resource = AnsiToUtf8(finding.resource);
    entry.resourceIndex = finding.resourceIndex;
    entry.file = files.Named(finding.file, entry.fileUnderRoot);
    entry.text = entry.file;
    entry.stableFile = StableFileOf(entry, finding.file, files);
    if (change == nullptr || !change->after) return entry;
    // The bytes of the files as they are, for `git apply`; the names in UTF-8.
    const std::optional<std::string> inProject = files.FromProject(change->path);
    const std::string before = inProject ? "a/" + *inProject : entry.file;
    const std::string after = inProject ? "b/" + *inProject : entry.file;
    entry.diff =
        UnifiedDiff(change->before.value_or(""), *change->after, change->existed ? before : "/dev/null", after);
    return entry;
}

}  // namespace qent::cli
