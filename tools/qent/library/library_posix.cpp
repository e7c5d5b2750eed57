/*
 * Loads the shared library, finds its four exports and tells which file and version was loaded,
 * and supplies the Linux side of arguments, paths and code page messages. Without a given path the
 * library is sought near the program. IdentifyLibrary works from an export's address, so it needs
 * a successful LoadHandleResource first.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "library/library.h"
#include "platform/platform.h"

namespace qent::cli {

namespace {

// Keeps the final slash, so a file name can be appended directly: /opt/qent/bin/qent gives
// /opt/qent/bin/. Without a slash the result is empty, as npos + 1 wraps to 0.
std::string ProgramFolder() {
    const std::string program = platform::HostProgramPath();
    return program.substr(0, program.find_last_of('/') + 1);
}

// The library beside this program (a build's bin/), else in lib/ beside its folder (a package).
std::string BundledLibrary() {
    const std::string beside = ProgramFolder() + "libQentHandleResource.so";
    // The second path is returned untested. If nothing is there either, dlopen fails and its
    // message names the problem.
    return access(beside.c_str(), F_OK) == 0 ? beside : ProgramFolder() + "../lib/libQentHandleResource.so";
}

bool IsDecimal(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error) {
    const std::string file = path.empty() ? BundledLibrary() : path;
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
    // not in the middle of a later call. RTLD_LOCAL keeps its symbols from serving libraries
    // loaded afterwards.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = dlerror();
        return std::nullopt;
    }
    HandleResourceExports exports{
        reinterpret_cast<OnlineModeFunction>(dlsym(library, "QentChkBvkOnlineMode")),
        reinterpret_cast<ProjectPathFunction>(dlsym(library, "QentGetProjectPath")),
        reinterpret_cast<HookFunction>(dlsym(library, "QentHandleResource")),
        reinterpret_cast<SetDefaultsFunction>(dlsym(library, "QentSetResourceDefault")),
    };
    if (!exports.onlineMode || !exports.projectPath || !exports.hook || !exports.setDefaults) {
        error = file + " lacks one of the four exports";
        // Closed only on failure. After a success the handle stays open, because the returned
        // function pointers are valid only while the library is loaded.
        dlclose(library);
        return std::nullopt;
    }
    return exports;
}

LibraryIdentity IdentifyLibrary(const HandleResourceExports& exports) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(exports.setDefaults), &info) == 0 || info.dli_fname == nullptr) return {};
    char real[PATH_MAX] = {};
    // The loader may have been given a symbolic link. Following it leads to the real file, whose
    // name can carry the version.
    const std::string file = realpath(info.dli_fname, real) != nullptr ? real : info.dli_fname;
    // The version is what follows ".so.", 4 characters long: libQentHandleResource.so.1.0.0.1
    // gives 1.0.0.1. A name that ends in ".so" gives an empty version.
    const size_t suffix = file.rfind(".so.");
    return {file, suffix == std::string::npos ? std::string() : file.substr(suffix + 4)};
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareOutput() {}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

std::filesystem::path FileSystemPath(const std::string& path) {
    // A backslash is an ordinary character in a Linux file name, so paths written the Windows way
    // need slashes to be split into folders.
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
    // Only a forced code page can be a problem. A value such as "932x" is refused by the digit
    // test, whatever number was made of it.
    if (forced.empty() || (IsDecimal(forced) && platform::IsSupportedCodePage(codePage))) return std::nullopt;
    std::string known;
    for (const unsigned supported : platform::SupportedCodePages())
        known += (known.empty() ? "" : ", ") + std::to_string(supported);
    return "QENT_ACP=" + forced + " is not a code page this build converts; it knows " + known;
}

std::string CodePageOrigin() {
    return platform::EnvironmentValue("QENT_ACP").empty() ? "from the locale (QENT_ACP is not set)" : "from QENT_ACP";
}

}  // namespace qent::cli
