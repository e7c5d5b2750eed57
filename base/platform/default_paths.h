// Where each platform keeps the engineering system's files when the environment chooses none.
#ifndef QENT_PLATFORM_DEFAULT_PATHS_H
#define QENT_PLATFORM_DEFAULT_PATHS_H

#include <string>

namespace qent::platform::detail {

// The system log's default path (see SysLogPath); empty when the variables it is made of are not
// set.
std::string DefaultSysLogPath();

}  // namespace qent::platform::detail

#endif
