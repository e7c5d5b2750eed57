// Libraries loaded at run time on Linux: dlopen, and the library's file from its link map.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "held_file_steps.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

void* AsLibrary(intptr_t handle) {
    return reinterpret_cast<void*>(handle);
}

}  // namespace

std::optional<Module> Module::Load(const std::string& path, std::string& error) {
    std::string file = path;
    // Only this copy gets slashes; PlatformCallFails still receives the path as the caller spelled
    // it.
    std::replace(file.begin(), file.end(), '\\', '/');
    if (detail::PlatformCallFails(PlatformCall::kModule, path)) {
        error = file + ": the load failed";
        return std::nullopt;
    }
    // RTLD_NOW resolves the library's undefined symbols here, so a missing function fails the load
    // instead of ending the process at its first call. RTLD_LOCAL keeps its symbols from resolving
    // those of libraries loaded later.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Reading dlerror also clears it, so the one answer is kept in a variable for both the
        // test and the copy.
        const char* why = ::dlerror();
        error = why != nullptr ? why : file + ": the load failed";
        return std::nullopt;
    }
    return Module(reinterpret_cast<intptr_t>(library));
}

Module::~Module() {
    if (handle_ != 0 && !staysLoaded_) ::dlclose(AsLibrary(handle_));
}

void* Module::Symbol(const char* name) const {
    if (handle_ == 0 || detail::PlatformCallFails(PlatformCall::kModule, name)) return nullptr;
    return ::dlsym(AsLibrary(handle_), name);
}

void* Module::SymbolByOrdinal(unsigned /*ordinal*/) const {
    return nullptr;
}

bool Module::HasOrdinals() {
    return false;
}

std::string Module::File() const {
    const struct link_map* map = nullptr;
    if (handle_ == 0 || ::dlinfo(AsLibrary(handle_), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr)
        return std::string();
    char real[PATH_MAX] = {};
    // Links are followed to the real file, which is what lets Version find a number when the
    // library was loaded by an unversioned link name.
    return ::realpath(map->l_name, real) != nullptr ? std::string(real) : std::string(map->l_name);
}

std::string Module::Version() const {
    const std::string file = File();
    const size_t suffix = file.rfind(".so.");
    // For "libabc.so.1.2" the suffix starts at 6, and skipping the four characters of ".so."
    // leaves "1.2"; a plain "libabc.so" gives an empty version.
    return suffix == std::string::npos ? std::string() : file.substr(suffix + 4);
}

std::string ModuleFileName(std::string_view name) {
    return "lib" + std::string(name) + ".so";
}

std::string BundledModulePath(std::string_view name) {
    const std::string program = HostProgramPath();
    // An empty program path makes find_last_of return npos, and npos + 1 wraps to 0, so the folder
    // is empty and the results are relative.
    const std::string folder = program.substr(0, program.find_last_of('/') + 1);
    const std::string beside = folder + ModuleFileName(name);
    return ::access(beside.c_str(), F_OK) == 0 ? beside : folder + "../lib/" + ModuleFileName(name);
}

}  // namespace qent::platform
