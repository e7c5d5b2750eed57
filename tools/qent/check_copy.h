// `--check`: the run goes to a scratch copy of everything it may write, and the copy is compared
// with the original afterwards.
#ifndef QENT_CLI_CHECK_COPY_H
#define QENT_CLI_CHECK_COPY_H

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qent::cli {

// A file that the run changed, made or removed in the copy.
struct ChangedFile {
    std::string path;  // relative to the project folder with '/' separators, or the original path
    bool inProject = false;
    std::optional<std::string> before;  // the bytes; nothing when the file did not exist
    std::optional<std::string> after;
};

// The project folder, and the INI and node list files where they lie outside it, copied to a fresh
// scratch folder that goes with the object. All texts are UTF-8.
class CheckCopy {
public:
    // `argumentString` names the three by its INIFILE, NODES and PROJECT items. Nothing when the
    // copy cannot be made; `error` then says why.
    static std::unique_ptr<CheckCopy> Make(const std::string& argumentString, std::string& error);
    ~CheckCopy();
    CheckCopy(const CheckCopy&) = delete;
    CheckCopy& operator=(const CheckCopy&) = delete;

    // The argument string with the three paths pointing into the copy.
    const std::string& ArgumentString() const { return argumentString_; }
    // `text` with every path of the copy turned back into the original one.
    std::string ToOriginalPaths(std::string text) const;
    std::vector<ChangedFile> ChangedFiles() const;

private:
    class PathRewrite;
    CheckCopy() = default;
    bool MakeScratchFolder(std::string& error);
    bool CopyProject(std::string_view projectText, PathRewrite& rewrite, std::string& error);
    bool CopyOutsideFile(std::string_view fileText, PathRewrite& rewrite, std::string& error);
    void CompareProject(std::vector<ChangedFile>& changed) const;

    std::filesystem::path scratch_;
    std::filesystem::path project_;      // the original project folder
    std::filesystem::path projectCopy_;  // its copy
    struct OutsideFile {
        std::filesystem::path original, copy;
        std::string originalText;
        bool existed;
    };
    std::vector<OutsideFile> outsideFiles_;
    std::vector<std::pair<std::string, std::string>> pathTexts_;  // copy text, original text
    std::string argumentString_;
};

// A single settings file copied to a fresh scratch folder, for `set-defaults --check`.
class FileCopy {
public:
    static std::unique_ptr<FileCopy> Make(const std::string& file, std::string& error);
    ~FileCopy();
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // The folder that holds the copy (UTF-8).
    std::string Folder() const;
    std::optional<std::string> Before() const { return before_; }
    std::optional<std::string> After() const;

private:
    FileCopy() = default;
    std::filesystem::path scratch_;
    std::filesystem::path copy_;
    std::optional<std::string> before_;
};

}  // namespace qent::cli

#endif
