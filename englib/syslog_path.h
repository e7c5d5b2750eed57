// Where the engineering system log lies.
#ifndef QENT_ENGLIB_SYSLOG_PATH_H
#define QENT_ENGLIB_SYSLOG_PATH_H

#include <string>

namespace qent::englib {

// `QENT_SYSLOG` when it is set and not empty, else the platform's default: Windows
// `%ProgramData%\KARVELIN\Quorvant\Log\EngSystem.log`, Linux
// `${XDG_STATE_HOME:-$HOME/.local/state}/qent/EngSystem.log`. Empty when the variables the default
// is made of are not set either.
std::string SysLogPath();

}  // namespace qent::englib

#endif
