// Processes on Windows.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qent::platform {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    // "C:\a\b.exe" gives "C:\a"; a name without a separator gives an empty folder, which
    // SearchFolders leaves out.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A PATH entry that names a folder by itself: "X:\..." or "\\server\...". Anything else would be
// taken from the current directory or the current drive.
bool IsAbsoluteFolder(const std::string& folder) {
    // "C:\tools" passes, "C:tools" and "\tools" do not. The size checks come first so that the
    // indexing stays in range.
    if (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) return true;
    return folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') && (folder[1] == '\\' || folder[1] == '/');
}

// The folders in which CreateProcess looks for a bare program name, less the current directory.
std::string SearchFolders() {
    // The order of this list is the search order, so a program beside the host wins over one of
    // the same name in PATH.
    std::vector<std::string> folders{FolderOf(HostProgramPath())};
    char buffer[MAX_PATH] = {};
    if (GetSystemDirectoryA(buffer, MAX_PATH) != 0) folders.emplace_back(buffer);
    char windows[MAX_PATH] = {};
    if (GetWindowsDirectoryA(windows, MAX_PATH) != 0) {
        folders.push_back(std::string(windows) + "\\System");
        folders.emplace_back(windows);
    }
    const std::string path = EnvironmentValue("PATH");
    // The end of the string closes the last entry: end becomes path.size(), start goes one past it
    // and the loop stops. An empty PATH gives one empty entry, which IsAbsoluteFolder rejects.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        if (IsAbsoluteFolder(folder)) folders.push_back(folder);
        start = end + 1;
    }
    std::string list;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        if (!list.empty()) list += ';';
        list += folder;
    }
    return list;
}

HANDLE AsHandle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::string CurrentDirectory() {
    char buffer[kMaxPathChars] = {};
    // If the call fails, the zeroed buffer makes the result an empty string.
    GetCurrentDirectoryA(kMaxPathChars, buffer);
    return buffer;
}

std::string HostProgramPath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        // A length equal to the buffer size means the path was cut, so the buffer doubles (260,
        // 520, 1040) until the path fits with room to spare.
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// Looks only in SearchFolders' list for a bare name. No default extension is passed, so `name` has
// to carry its own, such as ".exe".
std::optional<std::string> FindProgram(const std::string& name, uint32_t& error) {
    const std::string folders = SearchFolders();
    std::vector<char> found(MAX_PATH);
    DWORD length =
        SearchPathA(folders.c_str(), name.c_str(), nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    // SearchPathA returns the length without the terminator when the path fits, but the size
    // needed when it does not. The second call can still fail or outgrow the buffer if the files
    // change in between, hence the check that follows.
    if (length >= found.size()) {
        found.resize(length + 1);
        length = SearchPathA(folders.c_str(), name.c_str(), nullptr, static_cast<DWORD>(found.size()), found.data(),
                             nullptr);
    }
    if (length == 0 || length >= found.size()) {
        error = GetLastError();
        return std::nullopt;
    }
    return std::string(found.data(), length);
}

std::optional<ChildProcess> ChildProcess::Start(const std::string& programPath, const std::string& commandLine,
                                                const std::string& workingDirectory, uint32_t& error) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    // Without this flag wShowWindow is ignored and the child's window would show.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started;
    ZeroMemory(&started, sizeof started);
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // The explicit program path keeps Windows from searching for the program itself. The child
    // inherits no handles but gets this process's environment.
    if (!CreateProcessA(programPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDirectory.c_str(),
                        &startup, &started)) {
        // Read at once, before another call can overwrite it.
        error = GetLastError();
        return std::nullopt;
    }
    // The object now owns both handles, and its destructor closes them.
    return ChildProcess(reinterpret_cast<intptr_t>(started.hProcess), reinterpret_cast<intptr_t>(started.hThread));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(other.process_), thread_(other.thread_), waitStatus_(other.waitStatus_) {
    // Zero marks a handle as given away, so the moved-from object does not close it a second time.
    other.process_ = 0;
    other.thread_ = 0;
}

// Closing the handles does not end the child, which runs on if nobody waited for it.
ChildProcess::~ChildProcess() {
    if (process_ != 0) CloseHandle(AsHandle(process_));
    if (thread_ != 0) CloseHandle(AsHandle(thread_));
}

bool ChildProcess::Wait() {
    return WaitForSingleObject(AsHandle(process_), INFINITE) == WAIT_OBJECT_0;
}

std::optional<uint32_t> ChildProcess::ExitCode() {
    DWORD code = 0;
    // The call also succeeds while the child still runs and then gives STILL_ACTIVE (259), so call
    // Wait first for a real exit code.
    if (!GetExitCodeProcess(AsHandle(process_), &code)) return std::nullopt;
    return static_cast<uint32_t>(code);
}

}  // namespace qent::platform
