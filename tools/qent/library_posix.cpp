/*
 * Loads the shared library from the program's folder or a given path, finds its four exports and
 * records the file they came from. It also supplies the Linux side of arguments, paths, terminal
 * detection and code page messages. The code page functions all depend on the environment variable
 * QENT_ACP.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "library.h"
#include "platform/platform.h"
#include "platform/posix_codepage.h"

namespace qent::cli {

namespace {

std::string ProgramFolder() {
    char buffer[PATH_MAX] = {};
    // readlink writes no final zero, so the text is built from the returned length. On failure the
    // folder is empty, the library's name then has no slash, and dlopen searches its usual library
    // paths for it.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const std::string program = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    return program.substr(0, program.find_last_of('/') + 1);
}

// The file that the loader took the function from.
std::string FileOf(void* function, const std::string& fallback) {
    // The loader is asked which file holds the function's address, so the answer is the file
    // really in use. If it cannot tell, the path that was asked for stands in.
    Dl_info info{};
    if (dladdr(function, &info) == 0 || info.dli_fname == nullptr) return fallback;
    char resolved[PATH_MAX] = {};
    // Symbolic links are followed where possible. Otherwise the name is given as the loader knows
    // it.
    return realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
}

// An empty text is refused explicitly, because all_of is true for an empty range.
bool IsDecimal(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error) {
    const std::string file = path.empty() ? ProgramFolder() + "libQentHandleResource.so" : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Fetched at once, because a later call of the dl functions can replace the message.
        error = dlerror();
        return std::nullopt;
    }
    HandleResourceExports exports{
        reinterpret_cast<OnlineModeFunction>(dlsym(library, "QentChkBvkOnlineMode")),
        reinterpret_cast<ProjectPathFunction>(dlsym(library, "QentGetProjectPath")),
        reinterpret_cast<HookFunction>(dlsym(library, "QentHandleResource")),
        reinterpret_cast<SetDefaultsFunction>(dlsym(library, "QentSetResourceDefault")),
        std::string(),
    };
    // A symbol that is not found is null, so one test covers all four. The library is closed
    // before the return, since none of its pointers leaves this function.
    if (!exports.onlineMode || !exports.projectPath || !exports.hook || !exports.setDefaults) {
        error = file + " lacks one of the four exports";
        dlclose(library);
        return std::nullopt;
    }
    // Filled in last, because it is looked up by the hook's address, which is known to be non-null
    // only after the check.
    exports.file = FileOf(reinterpret_cast<void*>(exports.hook), file);
    return exports;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareOutput() {}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

std::filesystem::path FileSystemPath(const std::string& path) {
    // Works on a copy in which each backslash becomes a slash, so src\a.txt names a.txt in the
    // folder src.
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return std::filesystem::u8path(slashed);
}

std::string BuildDescription() {
    return "Linux, native shared libraries";
}

std::optional<std::string> CodePageProblem() {
    const std::string forced = platform::EnvironmentValue("QENT_ACP");
    const unsigned codePage = platform::AnsiCodePage();
    // Without QENT_ACP there is nothing to report, even if the locale's code page is not a
    // supported one. With it, the value must be all digits and the code page in use must be
    // supported.
    if (forced.empty() || (IsDecimal(forced) && platform::IsSupportedCodePage(codePage))) return std::nullopt;
    std::string known;
    // Lists the numbers with ", " between them, so the message tells the user which values would
    // work.
    for (const unsigned supported : platform::kSupportedCodePages)
        known += (known.empty() ? "" : ", ") + std::to_string(supported);
    return "QENT_ACP=" + forced + " is not a code page this build converts; it knows " + known;
}

// An empty value counts as not set, the same test as in CodePageProblem, so the two agree on where
// the code page comes from.
std::string CodePageOrigin() {
    return platform::EnvironmentValue("QENT_ACP").empty() ? "from the locale (QENT_ACP is not set)" : "from QENT_ACP";
}

// 932 is the Windows code page for Japanese. The text has the form in which the variable is set in
// a shell.
std::string JapaneseCodePageHint() {
    return "QENT_ACP=932";
}

}  // namespace qent::cli
