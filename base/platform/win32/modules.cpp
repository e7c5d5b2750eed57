// Libraries loaded at run time on Windows: LoadLibrary, GetProcAddress by name and by ordinal, and
// the version resource of the library's file.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

HMODULE AsLibrary(intptr_t handle) {
    return reinterpret_cast<HMODULE>(handle);
}

// A null `library` gives the path of the running program's own file. The buffer holds 32768
// characters, well past MAX_PATH, and a failed call returns length 0, so the result is then empty.
std::wstring FileOf(HMODULE library) {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(library, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(length);
    return buffer;
}

}  // namespace

// `error` is written only on failure; on success it keeps whatever the caller had in it.
std::optional<Module> Module::Load(const std::string& path, std::string& error) {
    const std::wstring file = Utf8ToWide(path);
    if (detail::PlatformCallFails(PlatformCall::kModule, path)) {
        error = "LoadLibrary(" + path + ") failed with error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    // The libraries that it imports are found through its own folder.
    HMODULE library = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        error = "LoadLibrary(" + WideToUtf8(file) + ") failed with error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    return Module(reinterpret_cast<intptr_t>(library));
}

// A zero handle has nothing to release, and `staysLoaded_` leaves the library loaded after this
// object goes, so addresses taken from it stay usable.
Module::~Module() {
    if (handle_ != 0 && !staysLoaded_) FreeLibrary(AsLibrary(handle_));
}

// Through void*: an export's type differs from GetProcAddress's generic one.
void* Module::Symbol(const char* name) const {
    if (handle_ == 0 || detail::PlatformCallFails(PlatformCall::kModule, name)) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(AsLibrary(handle_), name));
}

void* Module::SymbolByOrdinal(unsigned ordinal) const {
    if (handle_ == 0 || detail::PlatformCallFails(PlatformCall::kModule, std::to_string(ordinal))) return nullptr;
    // The ordinal travels in the low 16 bits of the name pointer, so it must lie between 1 and
    // 65535.
    return reinterpret_cast<void*>(GetProcAddress(AsLibrary(handle_), MAKEINTRESOURCEA(ordinal)));
}

bool Module::HasOrdinals() {
    return true;
}

std::string Module::File() const {
    // Without the check for zero, FileOf would take the null handle as a request for the program's
    // own path.
    return handle_ == 0 ? std::string() : WideToUtf8(FileOf(AsLibrary(handle_)));
}

std::string Module::Version() const {
    if (handle_ == 0) return std::string();
    const std::wstring file = FileOf(AsLibrary(handle_));
    DWORD ignored = 0;
    // A file with no version resource has size 0, which leaves `info` empty and ends in an empty
    // string below.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // `fixed` is set to point into `info`, so it is valid only as long as that buffer lives.
    if (info.empty() || !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) ||
        !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof *fixed)
        return std::string();
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string ModuleFileName(std::string_view name) {
    return std::string(name) + ".dll";
}

std::string BundledModulePath(std::string_view name) {
    const std::string program = WideToUtf8(FileOf(nullptr));
    // The separator is kept: for "C:\app\run.exe" and the name "x" the result is "C:\app\x.dll".
    // With no separator, npos + 1 wraps to 0 and the bare file name is left.
    return program.substr(0, program.find_last_of("\\/") + 1) + ModuleFileName(name);
}

}  // namespace qent::platform
