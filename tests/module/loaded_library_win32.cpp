/*
 * Wraps LoadLibraryEx, GetProcAddress and FreeLibrary around one handle, where null means not
 * loaded and makes every lookup return null.
 */
#include <windows.h>

#include "loaded_library.h"
#include "platform/platform.h"

namespace qent::test {

LoadedLibrary::LoadedLibrary(const std::string& path) {
    // The engineering library next to it is found through the DLL's own folder.
    handle_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle_ == nullptr) error_ = "LoadLibraryEx failed with error " + std::to_string(GetLastError());
}

void* LoadedLibrary::Symbol(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

void* LoadedLibrary::SymbolByOrdinal(unsigned ordinal) const {
    // GetProcAddress takes an ordinal in place of the name pointer, which is what the macro
    // produces.
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), MAKEINTRESOURCEA(ordinal)))
                   : nullptr;
}

void LoadedLibrary::Unload() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
    // Clearing the handle lets the destructor run after an explicit Unload without freeing the
    // library twice.
    handle_ = nullptr;
}

std::string BuiltLibraryPath() {
    const std::string program = platform::HostProgramPath();
    return program.substr(0, program.find_last_of("\\/") + 1) + "..\\bin\\QentHandleResource.dll";
}

}  // namespace qent::test
