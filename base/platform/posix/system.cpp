// The process's environment and clock on Linux.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "default_paths.h"
#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"
#include "system_error.h"

namespace qent::platform {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

std::string BuildDescription() {
    return "Linux, native shared libraries";
}

std::tm LocalCalendarTime(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::string detail::DefaultSysLogPath() {
    const std::string folder = XdgFolder("XDG_STATE_HOME", ".local/state");
    return folder.empty() ? folder : folder + "/qent/EngSystem.log";
}

std::string XdgFolder(const char* variable, const char* underHome) {
    // A variable set to an empty text counts as unset and falls through to HOME, because
    // EnvironmentValue gives the same answer for both.
    if (std::string chosen = EnvironmentValue(variable); !chosen.empty()) return chosen;
    const std::string home = EnvironmentValue("HOME");
    return home.empty() ? home : home + "/" + underHome;
}

namespace {

// The errors that the seam's callers can meet, as Windows numbers them.
struct ErrorPair {
    int posix;
    uint32_t windows;
};

// Several errno values may share one Windows number, as EACCES, EPERM and EISDIR share 5, so the
// mapping cannot be reversed.
constexpr ErrorPair kErrors[] = {
    {ENOENT, 2},    {ENOTDIR, 3},  {EMFILE, 4},   {EACCES, 5},   {EPERM, 5},
    {EISDIR, 5},    {ENOMEM, 8},   {ETXTBSY, 32}, {EEXIST, 80},  {ENAMETOOLONG, 206},
    {ENOEXEC, 193}, {ENOSPC, 112}, {EROFS, 19},   {EDQUOT, 112}, {EWOULDBLOCK, 33},
};
constexpr uint32_t kGeneralFailure = 31;  // ERROR_GEN_FAILURE: no error of Windows means the same

}  // namespace

uint32_t detail::LastSystemError() {
    // Holds the failure only if no other call has changed errno since; code that gets its error as
    // a return value, as from posix_spawn, stores it in errno first.
    const int error = errno;
    for (const ErrorPair& pair : kErrors)
        if (pair.posix == error) return pair.windows;
    return kGeneralFailure;
}

void detail::SetInjectedError() {
    // EIO has no entry in kErrors, so LastSystemError reports an injected failure as 31.
    errno = EIO;
}

void detail::DieAbruptly() {
    (void)std::raise(SIGKILL);
    // Reached only if the signal could not be raised. 137 is 128 + 9, the status a shell shows for
    // a process ended by SIGKILL, and _Exit likewise runs no exit handlers.
    std::_Exit(137);
}

}  // namespace qent::platform
