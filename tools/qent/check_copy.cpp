/*
 * Lets a dry run work on copies in a scratch folder and then finds what it changed.
 * CheckCopy::Make copies the project and the input files outside it, while PathRewrite collects
 * the new paths for the argument string. ChangedFiles has to be called after the run and while the
 * object lives, since it reads both sides at that moment and the destructor removes the folder.
 * FileCopy does the same for one file, but keeps the original bytes from the start.
 */
#include "check_copy.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "hook_argument.h"
#include "library.h"

namespace qent::cli {

namespace fs = std::filesystem;

namespace {

std::string TextOf(fs::path path) {
    return path.make_preferred().u8string();
}

// Nothing means no regular file or one that does not open, while an empty file gives an empty
// text, so the comparisons tell the two apart. Binary mode keeps line ends as they are.
std::optional<std::string> Bytes(const fs::path& file) {
    std::error_code failed;
    if (!fs::is_regular_file(file, failed)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Works on the path texts alone, so both should be normalized. For the folder /p, /p/a.ini gives
// a.ini and is inside; /q/a.ini gives ../q/a.ini, /p itself gives a dot, and paths with different
// roots give an empty path.
bool IsInside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::optional<fs::path> FreshScratchFolder(std::string& error) {
    std::random_device entropy;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder =
        fs::temp_directory_path() / ("qent-check-" + std::to_string(stamp) + "-" + std::to_string(entropy()));
    std::error_code failed;
    // create_directories returns true only when it made the folder, so a name that already exists
    // counts as a failure and no folder is shared.
    if (fs::create_directories(folder, failed)) return folder;
    error = "cannot make the scratch folder " + TextOf(folder);
    return std::nullopt;
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code failed;
    if (!fs::is_directory(folder, failed)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, failed))
        if (entry.is_regular_file(failed)) files.push_back(entry.path().lexically_relative(folder));
    return files;
}

}  // namespace

// The new value of each path item, by its place in the argument string, and the texts to turn
// back in the run's messages.
class CheckCopy::PathRewrite {
public:
    PathRewrite(const std::string& arguments, std::vector<std::pair<std::string, std::string>>& pathTexts)
        : arguments_(arguments), pathTexts_(pathTexts) {}

    // `value` points into the argument string.
    void Point(std::string_view value, const fs::path& to) {
        const std::string text = TextOf(to);
        pathTexts_.emplace_back(text, std::string(value));
        // The offset is the distance between two pointers, so `value` must be a view of this very
        // string and not of a copy. An unquoted value gets quotes with its new text; a quoted one
        // keeps those around it.
        const size_t offset = static_cast<size_t>(value.data() - arguments_.data());
        const bool quoted = offset > 0 && arguments_[offset - 1] == '"';
        replacements_.push_back({offset, value.size(), quoted ? text : "\"" + text + "\""});
    }

    std::string Result() const {
        // Works from the back, because a new text may have another length: replacing at offset 40
        // first leaves offset 8 valid.
        std::vector<Replacement> backwards = replacements_;
        std::sort(backwards.begin(), backwards.end(),
                  [](const Replacement& a, const Replacement& b) { return a.offset > b.offset; });
        std::string result = arguments_;
        for (const Replacement& r : backwards) result.replace(r.offset, r.length, r.text);
        return result;
    }

private:
    struct Replacement {
        size_t offset, length;
        std::string text;
    };
    const std::string& arguments_;
    std::vector<std::pair<std::string, std::string>>& pathTexts_;
    std::vector<Replacement> replacements_;
};

std::unique_ptr<CheckCopy> CheckCopy::Make(const std::string& argumentString, std::string& error) {
    std::unique_ptr<CheckCopy> copy(new CheckCopy);
    if (!copy->MakeScratchFolder(error)) return nullptr;
    PathRewrite rewrite(argumentString, copy->pathTexts_);
    // The project comes first, since CopyOutsideFile compares with project_ to tell which files
    // the copy already holds. On an early return the destructor removes what was copied so far.
    if (!copy->CopyProject(englib::FindHookArgumentValue(argumentString, "PROJECT"), rewrite, error)) return nullptr;
    for (const char* item : {"INIFILE", "NODES"})
        if (!copy->CopyOutsideFile(englib::FindHookArgumentValue(argumentString, item), rewrite, error)) return nullptr;
    copy->argumentString_ = rewrite.Result();
    // The longest first, so that a folder's text never cuts into a longer path of the copy.
    std::sort(copy->pathTexts_.begin(), copy->pathTexts_.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return copy;
}

bool CheckCopy::MakeScratchFolder(std::string& error) {
    const std::optional<fs::path> folder = FreshScratchFolder(error);
    if (folder) scratch_ = *folder;
    return folder.has_value();
}

bool CheckCopy::CopyProject(std::string_view projectText, PathRewrite& rewrite, std::string& error) {
    if (projectText.empty()) return true;
    project_ = FileSystemPath(std::string(projectText)).lexically_normal();
    // Refuses a root such as /, which has no relative path, and the current folder given as a dot,
    // before anything is copied.
    if (!project_.has_relative_path() || project_.relative_path() == ".") {
        error = "will not copy the whole of " + std::string(projectText);
        return false;
    }
    projectCopy_ = scratch_ / "project";
    std::error_code failed;
    // A missing project folder is no error: nothing is copied, and the rewritten path leads to a
    // folder that is missing too.
    if (fs::is_directory(project_, failed)) {
        fs::copy(project_, projectCopy_, fs::copy_options::recursive, failed);
        if (failed) {
            error = "cannot copy " + std::string(projectText) + ": " + failed.message();
            return false;
        }
    }
    rewrite.Point(projectText, projectCopy_);
    return true;
}

// A file inside the project is in the copy already; one outside it gets a folder of its own.
bool CheckCopy::CopyOutsideFile(std::string_view fileText, PathRewrite& rewrite, std::string& error) {
    if (fileText.empty()) return true;
    const fs::path file = FileSystemPath(std::string(fileText)).lexically_normal();
    if (!project_.empty() && IsInside(file, project_)) {
        rewrite.Point(fileText, projectCopy_ / file.lexically_relative(project_));
        return true;
    }
    std::error_code failed;
    // The number keeps two files of the same name from different folders apart: outside1,
    // outside2.
    const fs::path folder = scratch_ / ("outside" + std::to_string(outsideFiles_.size() + 1));
    fs::create_directories(folder, failed);
    const fs::path fileCopy = folder / file.filename();
    const bool existed = fs::is_regular_file(file, failed);
    // A file that is not there is no error either; it is noted with `existed` false, so that one
    // made by the run counts as new.
    if (existed && !fs::copy_file(file, fileCopy, failed)) {
        error = "cannot copy " + std::string(fileText) + ": " + failed.message();
        return false;
    }
    outsideFiles_.push_back({file, fileCopy, std::string(fileText), existed});
    rewrite.Point(fileText, fileCopy);
    return true;
}

CheckCopy::~CheckCopy() {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
}

std::string CheckCopy::ToOriginalPaths(std::string text) const {
    for (const auto& [copyText, originalText] : pathTexts_) {
        // The search goes on behind the inserted text, so an original path that contains the
        // copy's text is not replaced again.
        for (size_t at = text.find(copyText); at != std::string::npos;
             at = text.find(copyText, at + originalText.size()))
            text.replace(at, copyText.size(), originalText);
    }
    return text;
}

void CheckCopy::CompareProject(std::vector<ChangedFile>& changed) const {
    if (projectCopy_.empty()) return;
    // Both folders are listed, as a file the run made is only in the copy and one it removed only
    // in the original. The set holds each name once, in sorted order.
    std::set<fs::path> files;
    for (const fs::path& folder : {projectCopy_, project_})
        for (const fs::path& relative : FilesUnder(folder)) files.insert(relative);
    for (const fs::path& relative : files) {
        std::optional<std::string> before = Bytes(project_ / relative), after = Bytes(projectCopy_ / relative);
        if (before != after)
            changed.push_back({relative.generic_u8string(), true, std::move(before), std::move(after)});
    }
}

std::vector<ChangedFile> CheckCopy::ChangedFiles() const {
    std::vector<ChangedFile> changed;
    CompareProject(changed);
    for (const OutsideFile& file : outsideFiles_) {
        std::optional<std::string> before = file.existed ? Bytes(file.original) : std::nullopt;
        std::optional<std::string> after = Bytes(file.copy);
        if (after != before) changed.push_back({file.originalText, false, std::move(before), std::move(after)});
    }
    return changed;
}

std::unique_ptr<FileCopy> FileCopy::Make(const std::string& file, std::string& error) {
    std::unique_ptr<FileCopy> copy(new FileCopy);
    const std::optional<fs::path> folder = FreshScratchFolder(error);
    if (!folder) return nullptr;
    copy->scratch_ = *folder;
    const fs::path original = FileSystemPath(file);
    copy->copy_ = copy->scratch_ / original.filename();
    copy->before_ = Bytes(original);
    std::error_code failed;
    // A missing original is no error: before_ stays without a value, and copy_ names the place
    // where a run would make the file.
    if (copy->before_ && !fs::copy_file(original, copy->copy_, failed)) {
        error = "cannot copy " + file + ": " + failed.message();
        return nullptr;
    }
    return copy;
}

FileCopy::~FileCopy() {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
}

std::string FileCopy::Folder() const {
    return TextOf(scratch_);
}

std::optional<std::string> FileCopy::After() const {
    return Bytes(copy_);
}

}  // namespace qent::cli
