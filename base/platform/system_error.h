// The one place where each platform's errors become the seam's error codes, which are numbered as
// Windows numbers its errors.
#ifndef QENT_PLATFORM_SYSTEM_ERROR_H
#define QENT_PLATFORM_SYSTEM_ERROR_H

#include <cstdint>

namespace qent::platform::detail {

// The calling thread's last error: Windows' GetLastError as it stands; on Linux errno, as the
// Windows error of the same meaning.
uint32_t LastSystemError();

}  // namespace qent::platform::detail

#endif
