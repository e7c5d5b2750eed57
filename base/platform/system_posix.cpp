// The process's environment and clock on Linux.
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace qent::platform {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty variables look the same to callers, which is why they test only for empty.
    return value != nullptr ? value : std::string();
}

std::tm LocalCalendarTime(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::string_view NativeLineEnd() {
    // The view points at a literal, so it stays valid for the whole run.
    return "\n";
}

std::string SysLogPath() {
    if (std::string chosen = EnvironmentValue("QENT_SYSLOG"); !chosen.empty()) return chosen;
    // An empty variable counts as unset, so the search moves on to HOME.
    if (const std::string stateHome = EnvironmentValue("XDG_STATE_HOME"); !stateHome.empty())
        return stateHome + "/qent/EngSystem.log";
    if (const std::string home = EnvironmentValue("HOME"); !home.empty())
        return home + "/.local/state/qent/EngSystem.log";
    // With none of the three variables set there is no path.
    return std::string();
}

}  // namespace qent::platform
