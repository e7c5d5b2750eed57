// The processors that the process may run on, on Linux: those of its affinity mask.
#include <sched.h>

#include <cstddef>

#include "platform/platform.h"

namespace qent::platform {

size_t UsableProcessors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof mask, &mask) != 0) return 1;
    const int count = CPU_COUNT(&mask);
    return count > 0 ? static_cast<size_t>(count) : 1;
}

}  // namespace qent::platform
