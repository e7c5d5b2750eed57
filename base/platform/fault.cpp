#include <atomic>

#include "platform/fault.h"
#include "platform/platform.h"

namespace qent::platform {
namespace {
std::atomic<int> operationsBeforeFailure{-1};
}

void FailHeldFileOperationAfter(int operations) {
    operationsBeforeFailure = operations;
}

bool detail::HeldFileOperationMustFail() {
    int left = operationsBeforeFailure.load();
    while (left >= 0) {
        if (operationsBeforeFailure.compare_exchange_weak(left, left - 1)) return left == 0;
    }
    return false;
}

}  // namespace qent::platform
