// Processes on Linux: a command line is split by the Windows rules, its arguments are handed over
// in UTF-8, and the program is found on PATH.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codepages.h"
#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"
#include "system_error.h"
#include "text/text.h"

namespace qent::platform {

namespace {

// An ANSI text as a Linux program expects its arguments: UTF-8. Only the characters change;
// backslashes stay, since an argument need not be a path.
std::string AnsiToUtf8(const std::string& text) {
    const int units = MultiByteToWide(kAnsiCodePage, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (units > 0) MultiByteToWide(kAnsiCodePage, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return text::Utf16ToUtf8(wide);
}

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string CurrentDirectory() {
    if (detail::PlatformCallFails(PlatformCall::kCurrentDirectory, {})) return std::string();
    char buffer[PATH_MAX] = {};
    if (::getcwd(buffer, sizeof buffer) == nullptr) return std::string();
    const std::u16string wide = DecodeCodePage(65001, buffer);
    std::string ansi = WideToAnsi(wide.c_str());
    // As Windows' buffer of MAX_PATH characters, which a longer directory leaves empty.
    if (ansi.size() + 1 > kMaxPathChars) return std::string();
    return ansi;
}

bool FileNamesFoldCase() {
    return false;
}

std::optional<std::string> AbsolutePath(const std::string& path) {
    // A backslash is a separator too: the run's paths take either.
    if (path.empty() || path[0] == '/' || path[0] == '\\') return path;
    if (detail::PlatformCallFails(PlatformCall::kCurrentDirectory, path)) return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder) return std::nullopt;
    const std::string native = folder.get();
    // Spelled in the ANSI code page only when it reads back to the very bytes that name it.
    const std::u16string wide = DecodeCodePage(65001, native);
    std::string ansi = WideToAnsi(wide.c_str());
    if (native.empty() || text::Utf16ToUtf8(wide) != native || DecodeCodePage(AnsiCodePage(), ansi) != wide)
        return std::nullopt;
    return ansi + (native.back() == '/' ? "" : "/") + path;
}

std::string HostProgramPath() {
    char buffer[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::optional<std::string> FindProgram(const std::string& name, uint32_t& error) {
    if (detail::PlatformCallFails(PlatformCall::kFindProgram, name)) {
        error = detail::LastSystemError();
        return std::nullopt;
    }
    const std::string folders = EnvironmentValue("PATH");
    static constexpr text::Separators kColon(":");
    text::Tokenizer entries(folders, kColon);
    for (std::string_view folder; entries.Next(folder);) {
        // A relative entry would name a folder below the current directory.
        if (folder[0] != '/') continue;
        std::string candidate(folder);
        if (folder.back() != '/') candidate += '/';
        candidate += name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    errno = ENOENT;
    error = detail::LastSystemError();
    return std::nullopt;
}

std::optional<ChildProcess> ChildProcess::Start(const std::string& programPath, const std::string& commandLine,
                                                const std::string& workingDirectory, uint32_t& error) {
    if (detail::PlatformCallFails(PlatformCall::kStart, commandLine)) {
        error = detail::LastSystemError();
        return std::nullopt;
    }
    std::vector<std::string> arguments = SplitCommandLine(commandLine, AnsiCodePage());
    for (std::string& argument : arguments) argument = AnsiToUtf8(argument);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = NativePath(workingDirectory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The counterpart of starting a Windows program without inherited handles.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        errno = result;
        error = detail::LastSystemError();
        return std::nullopt;
    }
    return ChildProcess(pid);
}

// A Linux process has no handle to close; one that has ended is reaped by the wait.
ChildProcess::~ChildProcess() = default;

// Only a program that exited has a code: one ended by a signal has none.
bool ChildProcess::Wait() {
    if (process_ == kNoProcess) return false;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(static_cast<pid_t>(process_), &status, 0);
        if (ended == static_cast<pid_t>(process_)) break;
        if (ended < 0 && errno == EINTR) continue;
        return false;
    }
    process_ = kNoProcess;
    // A wait told to fail fails once the program has ended, so that none is left running.
    if (detail::PlatformCallFails(PlatformCall::kWait, {})) return false;
    if (WIFEXITED(status)) exitCode_ = static_cast<uint32_t>(WEXITSTATUS(status));
    return true;
}

}  // namespace qent::platform
