// Processes on Windows.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "held_file_steps.h"
#include "platform/platform.h"
#include "system_error.h"
#include "text/text.h"

namespace qent::platform {

namespace {

// A PATH entry that names a folder by itself: "X:\..." or "\\server\...". Anything else would be
// taken from the current directory or the current drive.
bool IsAbsoluteFolder(std::string_view folder) {
    // The size test guards the indexing. "C:tools" fails here, since its third character is no
    // separator: it depends on the current directory of drive C.
    if (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) return true;
    return folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') && (folder[1] == '\\' || folder[1] == '/');
}

// The folders in which CreateProcess looks for a bare program name, less the current directory.
std::string SearchFolders() {
    const std::string host = HostProgramPath();
    // When the host's path cannot be read, this entry is empty and the joining loop below drops
    // it.
    std::vector<std::string> folders{std::string(text::FolderOf(host, "\\/"))};
    char buffer[MAX_PATH] = {};
    if (GetSystemDirectoryA(buffer, MAX_PATH) != 0) folders.emplace_back(buffer);
    char windows[MAX_PATH] = {};
    if (GetWindowsDirectoryA(windows, MAX_PATH) != 0) {
        // CreateProcess looks in the System folder before the Windows folder, so the order of
        // these two pushes matters.
        folders.push_back(std::string(windows) + "\\System");
        folders.emplace_back(windows);
    }
    const std::string path = EnvironmentValue("PATH");
    static constexpr text::Separators kSemicolon(";");
    text::Tokenizer entries(path, kSemicolon);
    for (std::string_view folder; entries.Next(folder);)
        if (IsAbsoluteFolder(folder)) folders.emplace_back(folder);
    std::string list;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // Testing the list rather than a position keeps a skipped first folder from leaving a
        // leading semicolon.
        if (!list.empty()) list += ';';
        list += folder;
    }
    return list;
}

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// `wide` in the ANSI code page; nothing when the code page lacks a character of it, which would come
// back as another (a '?', say) and name another folder.
std::optional<std::string> SpelledInAnsi(const std::wstring& wide) {
    std::string narrow = WideToAnsi(reinterpret_cast<const char16_t*>(wide.c_str()));
    const int units = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring back(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, back.data(), units);
    back.resize(static_cast<size_t>(units) - 1);
    if (back != wide) return std::nullopt;
    return narrow;
}

// What the platform puts in front of a path of the form `form`: the current folder for none, the
// drive's current folder for a drive ("C:"), the current folder's drive or share with its final
// separator for a root (a backslash). Whole, whatever its length.
std::optional<std::wstring> CompletingFolder(const std::wstring& form) {
    const auto full = [&](DWORD size, wchar_t* buffer) {
        return form.empty() ? GetCurrentDirectoryW(size, buffer)
                            : GetFullPathNameW(form.c_str(), size, buffer, nullptr);
    };
    const DWORD needed = full(0, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring folder(needed, L'\0');
    const DWORD length = full(needed, folder.data());
    if (length == 0 || length >= needed) return std::nullopt;
    folder.resize(length);
    return folder;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace

std::string CurrentDirectory() {
    if (detail::PlatformCallFails(PlatformCall::kCurrentDirectory, {})) return std::string();
    char buffer[kMaxPathChars] = {};
    // The buffer starts zeroed, so a call that writes nothing reads as an empty string.
    GetCurrentDirectoryA(kMaxPathChars, buffer);
    return buffer;
}

bool FileNamesFoldCase() {
    return true;
}

std::optional<std::string> AbsolutePath(const std::string& path) {
    const bool separatorFirst = !path.empty() && (path[0] == '\\' || path[0] == '/');
    // A lead byte of a double-byte character is never an ASCII letter, nor ':' a trail byte.
    const char letter = static_cast<char>(path.empty() ? 0 : path[0] | 0x20);
    const bool drive = path.size() >= 2 && path[1] == ':' && letter >= 'a' && letter <= 'z';
    if (path.empty() || IsAbsoluteFolder(path)) return path;
    if (detail::PlatformCallFails(PlatformCall::kCurrentDirectory, path)) return std::nullopt;
    std::wstring form;  // a drive, a root, or none
    if (drive) form = {static_cast<wchar_t>(path[0]), L':'};
    if (separatorFirst) form = L"\\";
    const std::optional<std::wstring> folder = CompletingFolder(form);
    if (!folder || folder->empty()) return std::nullopt;
    // The separator test reads the folder's characters: in a double-byte code page its last byte
    // may be 0x5C without ending in a separator.
    const bool folderEndsInSeparator = IsSeparator(folder->back());
    std::optional<std::string> completed = SpelledInAnsi(*folder);
    if (!completed) return std::nullopt;
    if (separatorFirst) {
        // The drive or share, then the path from its root.
        if (folderEndsInSeparator) completed->pop_back();
        return *completed + path;
    }
    const std::string rest = drive ? path.substr(2) : path;
    if (rest.empty()) return completed;
    return *completed + (folderEndsInSeparator ? "" : "\\") + rest;
}

std::string HostProgramPath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and the buffer's size returned, so only a smaller length
        // proves it whole. Otherwise the buffer doubles, 260 to 520 to 1040, and the call is
        // repeated.
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> FindProgram(const std::string& name, uint32_t& error) {
    if (detail::PlatformCallFails(PlatformCall::kFindProgram, name)) {
        error = detail::LastSystemError();
        return std::nullopt;
    }
    // Handing SearchPathA a list of its own replaces its default search order, which can include
    // the current directory.
    const std::string folders = SearchFolders();
    std::vector<char> found(MAX_PATH);
    DWORD length =
        SearchPathA(folders.c_str(), name.c_str(), nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // needed, terminator included. A result of 300 against 260 therefore leads to a second call
    // with 301 bytes.
    if (length >= found.size()) {
        found.resize(length + 1);
        length = SearchPathA(folders.c_str(), name.c_str(), nullptr, static_cast<DWORD>(found.size()), found.data(),
                             nullptr);
    }
    if (length == 0 || length >= found.size()) {
        error = detail::LastSystemError();
        return std::nullopt;
    }
    return std::string(found.data(), length);
}

// Starts the program with its window hidden and hands its process handle to the returned object,
// which Wait uses and the destructor closes. `error` is written only when nothing is returned.
std::optional<ChildProcess> ChildProcess::Start(const std::string& programPath, const std::string& commandLine,
                                                const std::string& workingDirectory, uint32_t& error) {
    if (detail::PlatformCallFails(PlatformCall::kStart, commandLine)) {
        error = detail::LastSystemError();
        return std::nullopt;
    }
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    // Without this flag wShowWindow is ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started;
    ZeroMemory(&started, sizeof started);
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    // The copied range holds no terminator, and CreateProcessA reads up to one.
    line.push_back('\0');
    // Naming the program separately means that the command line does not decide which file runs.
    // The child inherits no handles (FALSE) and gets this process's environment (the null before
    // the directory).
    if (!CreateProcessA(programPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDirectory.c_str(),
                        &startup, &started)) {
        error = detail::LastSystemError();
        return std::nullopt;
    }
    // Nothing here waits on the program's first thread.
    CloseHandle(started.hThread);
    return ChildProcess(reinterpret_cast<intptr_t>(started.hProcess));
}

ChildProcess::~ChildProcess() {
    // Closing the handle does not end the program; one that was never waited for runs on.
    if (process_ != kNoProcess) CloseHandle(AsHandle(process_));
}

bool ChildProcess::Wait() {
    if (process_ == kNoProcess || WaitForSingleObject(AsHandle(process_), INFINITE) != WAIT_OBJECT_0) return false;
    // A wait told to fail fails once the program has ended, so that none is left running.
    if (detail::PlatformCallFails(PlatformCall::kWait, {})) return false;
    // The code is read only after the wait has succeeded, so it cannot be the one for a running
    // process. If reading it fails, exitCode_ keeps its earlier value and the wait still counts as
    // done.
    DWORD code = 0;
    if (GetExitCodeProcess(AsHandle(process_), &code)) exitCode_ = static_cast<uint32_t>(code);
    return true;
}

}  // namespace qent::platform
