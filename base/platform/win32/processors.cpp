// The processors that the process may run on, on Windows: those of its affinity mask.
#include <windows.h>

#include <cstddef>

#include "platform/platform.h"

namespace qent::platform {

size_t UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return 1;
    size_t count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count > 0 ? count : 1;
}

}  // namespace qent::platform
