/*
 * Picks the system log's path: QENT_SYSLOG if it is not empty, else the platform's default.
 */
#include <string>

#include "default_paths.h"
#include "platform/platform.h"

namespace qent::platform {

std::string SysLogPath() {
    if (std::string chosen = EnvironmentValue("QENT_SYSLOG"); !chosen.empty()) return chosen;
    return detail::DefaultSysLogPath();
}

}  // namespace qent::platform
