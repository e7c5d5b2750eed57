// `qent run --check`: the run goes to a scratch copy of everything it may write, and the copy is
// compared with the original afterwards.
#ifndef QENT_CLI_CHECK_COPY_H
#define QENT_CLI_CHECK_COPY_H

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qent::cli {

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
    // The files the run changed, made or removed: relative to the project folder for those in it,
    // the original path for the two outside files.
    std::vector<std::string> ChangedFiles() const;

private:
    CheckCopy() = default;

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

}  // namespace qent::cli

#endif
