#include "check_copy.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

#include "hook_argument.h"

namespace qent::cli {

namespace fs = std::filesystem;

namespace {

// Paths as the library takes them: on Linux a backslash is a separator too.
fs::path FileSystemPath(std::string text) {
#ifndef _WIN32
    std::replace(text.begin(), text.end(), '\\', '/');
#endif
    return fs::u8path(text);
}

std::string TextOf(fs::path path) {
    return path.make_preferred().u8string();
}

std::optional<std::string> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool IsInside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

fs::path FreshScratchFolder() {
    std::random_device entropy;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / ("qent-check-" + std::to_string(stamp) + "-" + std::to_string(entropy()));
}

}  // namespace

std::unique_ptr<CheckCopy> CheckCopy::Make(const std::string& argumentString, std::string& error) {
    std::unique_ptr<CheckCopy> copy(new CheckCopy);
    std::error_code failed;
    copy->scratch_ = FreshScratchFolder();
    if (!fs::create_directories(copy->scratch_, failed)) {
        error = "cannot make the scratch folder " + TextOf(copy->scratch_);
        return nullptr;
    }

    const std::string_view arguments = argumentString;
    const std::string_view projectText = englib::FindHookArgumentValue(arguments, "PROJECT");
    const std::string_view iniText = englib::FindHookArgumentValue(arguments, "INIFILE");
    const std::string_view nodesText = englib::FindHookArgumentValue(arguments, "NODES");

    // The new value of each item, by its place in the argument string.
    struct Replacement {
        size_t offset, length;
        std::string text;
    };
    std::vector<Replacement> replacements;
    auto replace = [&](std::string_view value, const fs::path& to) {
        const std::string text = TextOf(to);
        copy->pathTexts_.emplace_back(text, std::string(value));
        const size_t offset = static_cast<size_t>(value.data() - arguments.data());
        const bool quoted = offset > 0 && arguments[offset - 1] == '"';
        replacements.push_back({offset, value.size(), quoted ? text : "\"" + text + "\""});
    };

    if (!projectText.empty()) {
        copy->project_ = FileSystemPath(std::string(projectText)).lexically_normal();
        if (!copy->project_.has_relative_path() || copy->project_.relative_path() == ".") {
            error = "will not copy the whole of " + std::string(projectText);
            return nullptr;
        }
        copy->projectCopy_ = copy->scratch_ / "project";
        if (fs::is_directory(copy->project_, failed)) {
            fs::copy(copy->project_, copy->projectCopy_, fs::copy_options::recursive, failed);
            if (failed) {
                error = "cannot copy " + std::string(projectText) + ": " + failed.message();
                return nullptr;
            }
        }
        replace(projectText, copy->projectCopy_);
    }

    int outside = 0;
    for (const std::string_view fileText : {iniText, nodesText}) {
        if (fileText.empty()) continue;
        const fs::path file = FileSystemPath(std::string(fileText)).lexically_normal();
        if (!copy->project_.empty() && IsInside(file, copy->project_)) {
            replace(fileText, copy->projectCopy_ / file.lexically_relative(copy->project_));
            continue;
        }
        const fs::path folder = copy->scratch_ / ("outside" + std::to_string(++outside));
        fs::create_directories(folder, failed);
        const fs::path fileCopy = folder / file.filename();
        const bool existed = fs::is_regular_file(file, failed);
        if (existed && !fs::copy_file(file, fileCopy, failed)) {
            error = "cannot copy " + std::string(fileText) + ": " + failed.message();
            return nullptr;
        }
        copy->outsideFiles_.push_back({file, fileCopy, std::string(fileText), existed});
        replace(fileText, fileCopy);
    }

    copy->argumentString_ = argumentString;
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.offset > b.offset; });
    for (const Replacement& r : replacements) copy->argumentString_.replace(r.offset, r.length, r.text);
    // The longest first, so that a folder's text never cuts into a longer path of the copy.
    std::sort(copy->pathTexts_.begin(), copy->pathTexts_.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return copy;
}

CheckCopy::~CheckCopy() {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
}

std::string CheckCopy::ToOriginalPaths(std::string text) const {
    for (const auto& [copyText, originalText] : pathTexts_) {
        for (size_t at = text.find(copyText); at != std::string::npos;
             at = text.find(copyText, at + originalText.size()))
            text.replace(at, copyText.size(), originalText);
    }
    return text;
}

std::vector<std::string> CheckCopy::ChangedFiles() const {
    std::vector<std::string> changed;
    std::error_code failed;
    if (!projectCopy_.empty()) {
        std::set<fs::path> files;
        for (const fs::path& folder : {projectCopy_, project_})
            if (fs::is_directory(folder, failed))
                for (const auto& entry : fs::recursive_directory_iterator(folder, failed))
                    if (entry.is_regular_file(failed)) files.insert(entry.path().lexically_relative(folder));
        for (const fs::path& relative : files)
            if (Bytes(projectCopy_ / relative) != Bytes(project_ / relative)) changed.push_back(TextOf(relative));
    }
    for (const OutsideFile& file : outsideFiles_) {
        const std::optional<std::string> after = Bytes(file.copy);
        if (after != (file.existed ? Bytes(file.original) : std::nullopt)) changed.push_back(file.originalText);
    }
    return changed;
}

}  // namespace qent::cli
