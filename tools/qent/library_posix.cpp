#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "library.h"

namespace qent::cli {

namespace {

std::string ProgramFolder() {
    char buffer[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const std::string program = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    return program.substr(0, program.find_last_of('/') + 1);
}

}  // namespace

std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error) {
    const std::string file = path.empty() ? ProgramFolder() + "libQentHandleResource.so" : path;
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

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareOutput() {}

}  // namespace qent::cli
