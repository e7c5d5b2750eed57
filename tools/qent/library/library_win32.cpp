/*
 * Loads the DLL, finds its four exports and reads its file version, and supplies the Windows side
 * of arguments, console output and code page messages. Text is UTF-8 towards the callers and
 * UTF-16 towards the system, so the wide functions are used and the results converted at the edge.
 * IdentifyLibrary starts from an export's address and so needs a loaded library.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "common/text_encoding.h"
#include "library/library.h"
#include "platform/platform.h"

namespace qent::cli {

namespace {

// wchar_t has 16 bits on Windows, so the units are copied one to one and surrogate pairs stay
// whole.
std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(const std::wstring& wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// A null module stands for the running program. The buffer has room for the longest path Windows
// allows. On failure the length is 0 and the result is empty.
std::wstring ModuleFile(HMODULE module) {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(length);
    return buffer;
}

// Keeps the final separator, so that a file name can be appended directly.
std::wstring ProgramFolder() {
    const std::wstring program = ModuleFile(nullptr);
    return program.substr(0, program.find_last_of(L"\\/") + 1);
}

// Through void*: the exports' types differ from GetProcAddress's generic one.
void* Find(HMODULE library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}

}  // namespace

std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error) {
    const std::wstring file = path.empty() ? ProgramFolder() + L"QentHandleResource.dll" : Wide(path);
    // The engineering library beside it is found through the DLL's own folder.
    HMODULE library = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        error = "LoadLibrary(" + Utf8(file) + ") failed with error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    // MAKEINTRESOURCEA(3) passes the number 3 in place of a name, which GetProcAddress takes as an
    // ordinal. In the decorated name checked below, 16 is the size in bytes of the hook's
    // arguments: four of 4 bytes each in a 32-bit stdcall function.
    HandleResourceExports exports{
        reinterpret_cast<OnlineModeFunction>(Find(library, "QentChkBvkOnlineMode")),
        reinterpret_cast<ProjectPathFunction>(Find(library, "QentGetProjectPath")),
        reinterpret_cast<HookFunction>(Find(library, MAKEINTRESOURCEA(3))),
        reinterpret_cast<SetDefaultsFunction>(Find(library, "QentSetResourceDefault")),
    };
    // The host takes the hook by ordinal; it must be the decorated name's function as well.
    if (!exports.onlineMode || !exports.projectPath || !exports.hook || !exports.setDefaults ||
        reinterpret_cast<void*>(exports.hook) != Find(library, "_QentHandleResource@16")) {
        error = "the library lacks one of the four exports";
        // Released only on this path. After a success the module must stay loaded, as the returned
        // pointers lead into it.
        FreeLibrary(library);
        return std::nullopt;
    }
    return exports;
}

LibraryIdentity IdentifyLibrary(const HandleResourceExports& exports) {
    HMODULE module = nullptr;
    // The first flag makes the call take the argument as an address inside the module and not as a
    // name. The second leaves the reference count alone, so no FreeLibrary is owed.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(reinterpret_cast<void*>(exports.setDefaults)), &module))
        return {};
    const std::wstring file = ModuleFile(module);
    LibraryIdentity identity{Utf16ToUtf8(std::u16string(file.begin(), file.end())), ""};
    DWORD ignored = 0;
    // The size is 0 for a file without a version resource. The vector is then empty, the calls
    // below are skipped and the version stays empty.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\" holds the fixed file information, and `fixed` points into `info`, which
    // must outlive it. Each 32-bit half packs two numbers of 16 bits: 0x00010002 and 0x00030004
    // give 1.2.3.4.
    if (!info.empty() && GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) &&
        VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && length >= sizeof *fixed)
        identity.version =
            std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
            "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
    return identity;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // The narrow argv is in the ANSI code page; the UTF-16 command line holds every character.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // Falls back to the narrow arguments, unconverted, if the command line cannot be split.
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int k = 0; k < count; ++k) arguments.push_back(Utf8(wide[k]));
    // The array and its strings are one block, so a single call frees them, and only after each
    // string has been copied.
    LocalFree(wide);
    return arguments;
}

void PrepareOutput() {
    // The code page belongs to the console, so it is left alone when the output goes to a file or
    // a pipe.
    if (StandardOutputIsTerminal()) SetConsoleOutputCP(CP_UTF8);
}

bool StandardOutputIsTerminal() {
    DWORD mode = 0;
    // GetConsoleMode fails for a handle that is not a console, and that failure is the answer. The
    // mode itself is not used.
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::filesystem::path FileSystemPath(const std::string& path) {
    return std::filesystem::u8path(path);
}

std::string BuildDescription() {
    return "Windows, 32-bit DLLs";
}

// Windows converts every ANSI code page it runs under; QENT_ACP is the Linux build's.
std::optional<std::string> CodePageProblem() {
    return std::nullopt;
}

std::string CodePageOrigin() {
    return platform::EnvironmentValue("QENT_ACP").empty()
               ? "the system's ANSI code page"
               : "the system's ANSI code page (QENT_ACP is for the Linux build and is not read here)";
}

}  // namespace qent::cli
