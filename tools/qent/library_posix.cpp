#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "library.h"

namespace qent::cli {

namespace {

std::string ProgramFolder() {
    char buffer[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const std::string program = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    return program.substr(0, program.find_last_of('/') + 1);
}

// The library beside this program (a build's bin/), else in lib/ beside its folder (a package).
std::string BundledLibrary() {
    const std::string beside = ProgramFolder() + "libQentHandleResource.so";
    return access(beside.c_str(), F_OK) == 0 ? beside : ProgramFolder() + "../lib/libQentHandleResource.so";
}

}  // namespace

std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error) {
    const std::string file = path.empty() ? BundledLibrary() : path;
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
        dlclose(library);
        return std::nullopt;
    }
    return exports;
}

LibraryIdentity IdentifyLibrary(const HandleResourceExports& exports) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(exports.setDefaults), &info) == 0 || info.dli_fname == nullptr) return {};
    char real[PATH_MAX] = {};
    const std::string file = realpath(info.dli_fname, real) != nullptr ? real : info.dli_fname;
    const size_t suffix = file.rfind(".so.");
    return {file, suffix == std::string::npos ? std::string() : file.substr(suffix + 4)};
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareOutput() {}

}  // namespace qent::cli
