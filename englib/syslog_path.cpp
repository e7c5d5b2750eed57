/*
 * Chooses the log file's path from environment variables alone, without touching the file system.
 */
#include "syslog_path.h"

#include <cstdlib>

namespace qent::englib {

namespace {

// As the shell's ${NAME:-...}: an empty variable counts as unset.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

std::string SysLogPath() {
    // This variable names the whole file; those below name a base directory to which a fixed tail
    // is added, so HOME=/h gives /h/.local/state/qent/EngSystem.log.
    if (const char* chosen = Variable("QENT_SYSLOG")) return chosen;
#ifdef _WIN32
    if (const char* programData = Variable("ProgramData"))
        return std::string(programData) + "\\KARVELIN\\Quorvant\\Log\\EngSystem.log";
#else
    if (const char* stateHome = Variable("XDG_STATE_HOME")) return std::string(stateHome) + "/qent/EngSystem.log";
    if (const char* home = Variable("HOME")) return std::string(home) + "/.local/state/qent/EngSystem.log";
#endif
    return std::string();
}

}  // namespace qent::englib
