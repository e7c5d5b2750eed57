// The process's environment and clock on Windows.
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "default_paths.h"
#include "held_file_steps.h"
#include "platform/platform.h"
#include "system_error.h"

namespace qent::platform {

std::string EnvironmentValue(const char* name) {
    // This first call returns the size with the terminator, 4 for "abc", and 0 for a variable that
    // is not set.
    const DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) return std::string();
    std::string value(needed, '\0');
    const DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
    // The second call leaves the terminator out, 3 for "abc", so the resize drops it. A value that
    // grew in between gives an empty string.
    value.resize(length < needed ? length : 0);
    return value;
}

std::string BuildDescription() {
    return "Windows, 32-bit DLLs";
}

std::tm LocalCalendarTime(std::time_t seconds) {
    std::tm local{};
    localtime_s(&local, &seconds);
    return local;
}

std::string detail::DefaultSysLogPath() {
    const std::string programData = EnvironmentValue("ProgramData");
    return programData.empty() ? std::string() : programData + "\\KARVELIN\\Quorvant\\Log\\EngSystem.log";
}

uint32_t detail::LastSystemError() {
    // Call this straight after the failure: a later system call may overwrite the thread's error.
    return GetLastError();
}

void detail::SetInjectedError() {
    SetLastError(ERROR_IO_DEVICE);
}

void detail::DieAbruptly() {
    TerminateProcess(GetCurrentProcess(), 137);
    std::_Exit(137);
}

}  // namespace qent::platform
