// The INI reads of the Windows build: the platform's own GetPrivateProfileStringA, handed only
// paths that it can open without harm.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "held_file_steps.h"
#include "ini_state.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

// The full path that GetPrivateProfileStringA opens: a name without a folder part in the Windows
// folder, any other path made full. Nothing when it does not fit in MAX_PATH characters: the
// platform's call copies the Windows folder and the name into a buffer of that size unchecked (Wine
// overruns its stack there).
std::optional<std::wstring> ProfileFullPath(const std::string& path) {
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), units);
    wide.resize(static_cast<size_t>(units) - 1);
    wchar_t full[kMaxPathChars];
    if (wide.find_first_of(L"\\/:") == std::wstring::npos) {
        const UINT folder = GetWindowsDirectoryW(full, kMaxPathChars);
        if (folder == 0 || folder + 1 + wide.size() >= kMaxPathChars) return std::nullopt;
        return std::wstring(full, folder) + L"\\" + wide;
    }
    const DWORD length = GetFullPathNameW(wide.c_str(), kMaxPathChars, full, nullptr);
    if (length == 0 || length >= kMaxPathChars) return std::nullopt;
    return std::wstring(full, length);
}

// Whether the file at `fullPath`, if it opens at all, is a file on a disk: the platform's call
// would wait on a pipe. A file that does not open is left to the call, which answers for it.
bool OpensAsRegularFile(const std::wstring& fullPath) {
    HANDLE file = CreateFileW(fullPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return onDisk;
}

// A name the platform's call cannot open (no file name holds '|'), for the answers it gives for a
// file that cannot be opened.
constexpr char kUnopenableProfile[] = "|";

}  // namespace

uint32_t ProfileFile::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                uint32_t size) {
    // A read that fails reads as one of a file that cannot be opened.
    if (detail::PlatformCallFails(PlatformCall::kIniRead, path_))
        return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, kUnopenableProfile);
    if (!parsed_) {
        const std::optional<std::wstring> fullPath = ProfileFullPath(path_);
        parsed_ = std::make_unique<Parsed>(Parsed{fullPath && OpensAsRegularFile(*fullPath)});
    }
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size,
                                    parsed_->readable ? path_.c_str() : kUnopenableProfile);
}
}  // namespace qent::platform
