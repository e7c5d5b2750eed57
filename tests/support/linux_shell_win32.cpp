#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "linux_shell.h"
#include "platform/platform.h"

namespace qent::test {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string LinuxPathOf(const std::string& path) {
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    const FARPROC found = kernel32 == nullptr ? nullptr : GetProcAddress(kernel32, "wine_get_unix_file_name");
    // Through void*: the export's real type is not the one GetProcAddress declares.
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(found));
    if (toUnix == nullptr) return {};
    const std::wstring wide(path.begin(), path.end());
    char* unix = toUnix(wide.c_str());
    if (unix == nullptr) return {};
    std::string native = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return native;
}

// Wine starts a Linux program through CreateProcess like a Windows one, but gives no handle to
// wait on and no exit code: the script leaves a marker file when it is done, which is waited for.
void RunLinuxShell(const std::string& script, const std::string& nativeMarker, const std::string& marker) {
    DeleteFileA(marker.c_str());
    uint32_t error = 0;
    std::optional<platform::ChildProcess> shell = platform::ChildProcess::Start(
        "Z:\\bin\\sh", "/bin/sh -c \"" + script + "; touch " + nativeMarker + "\"", "C:\\", error);
    if (!shell) return;
    for (int waited = 0; waited < 10000 && GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 10)
        Sleep(10);
    DeleteFileA(marker.c_str());
}

}  // namespace qent::test
