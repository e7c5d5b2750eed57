/*
 * Wraps dlopen, dlsym and dlclose around one handle, where null means not loaded and makes every
 * lookup return null.
 */
#include <dlfcn.h>

#include "loaded_library.h"
#include "platform/platform.h"

namespace qent::test {

LoadedLibrary::LoadedLibrary(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) error_ = dlerror();
}

void* LoadedLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void* LoadedLibrary::SymbolByOrdinal(unsigned /*ordinal*/) const {
    return nullptr;
}

void LoadedLibrary::Unload() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

std::string BuiltLibraryPath() {
    const std::string program = platform::HostProgramPath();
    // The + 1 keeps the slash, so /a/tests/prog gives /a/tests/../bin/ and the library name.
    return program.substr(0, program.find_last_of('/') + 1) + "../bin/libQentHandleResource.so";
}

}  // namespace qent::test
