// Finding and reading a project file: the file is read through the platform's own reader, so that
// qent opens it as it opens every other input, and then parsed from its text.
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>

#include "common/exit_codes.h"
#include "common/text_encoding.h"
#include "options/project_file.h"
#include "platform/platform.h"

namespace qent::cli {

namespace {

namespace fs = std::filesystem;

bool Spellable(const std::string& text) {
    return AnsiToUtf8(Utf8ToAnsi(text)) == text;
}

std::string Utf8Of(const fs::path& path) {
    return path.u8string();
}

fs::path PathOf(const std::string& utf8) {
    return fs::u8path(utf8);
}

// The home folder, where the search for a project file ends; empty when none is set.
fs::path HomeFolder() {
    std::string home = platform::EnvironmentValue("HOME");
    if (home.empty()) home = platform::EnvironmentValue("USERPROFILE");
    return home.empty() ? fs::path() : PathOf(AnsiToUtf8(home));
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code failed;
    return fs::equivalent(a, b, failed);
}

// The nearest qent.toml at or above `start`; nothing when the search ends without one.
std::optional<fs::path> Search(fs::path folder) {
    const fs::path home = HomeFolder();
    std::error_code failed;
    for (;;) {
        const fs::path candidate = folder / kProjectFileName;
        if (fs::exists(fs::symlink_status(candidate, failed))) return candidate;
        // A repository's own root ends the search, and so does the user's home: a file above
        // either belongs to something else.
        if (fs::exists(fs::symlink_status(folder / ".git", failed))) return std::nullopt;
        if (!home.empty() && SameFolder(folder, home)) return std::nullopt;
        const fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder) return std::nullopt;
        folder = parent;
    }
}

LoadedProjectFile Fault(int exitCode, std::string error) {
    LoadedProjectFile loaded;
    loaded.exitCode = exitCode;
    loaded.error = std::move(error);
    return loaded;
}

}  // namespace

LoadedProjectFile LoadProjectFile(const std::optional<std::string>& named, bool search) {
    if (!named && !search) return {};
    std::error_code failed;
    const fs::path current = fs::current_path(failed);
    if (failed) return Fault(kExitCannotStart, "cannot tell the current folder, where qent.toml is looked for");
    std::optional<fs::path> found = named ? std::optional<fs::path>(current / PathOf(*named)) : Search(current);
    if (!found) return {};
    const std::string path = Utf8Of(*found);
    std::optional<std::string> text;
    try {
        if (Spellable(path)) text = platform::ReadWholeFile(Utf8ToAnsi(path));
    } catch (const std::length_error&) {
        text.reset();
    } catch (const std::bad_alloc&) {
        text.reset();
    }
    if (!text) return Fault(kExitCannotStart, "cannot read the project file " + path);
    std::variant<ProjectFile, ProjectFileFault> parsed =
        ParseProjectFile(*text, Utf8Of(found->parent_path()), Spellable);
    if (const ProjectFileFault* fault = std::get_if<ProjectFileFault>(&parsed))
        return Fault(kExitUsage, FaultText(path, *fault));
    LoadedProjectFile loaded;
    loaded.file = std::move(std::get<ProjectFile>(parsed));
    loaded.file->path = path;
    return loaded;
}

}  // namespace qent::cli
