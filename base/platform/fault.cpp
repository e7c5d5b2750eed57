/*
 * Counts held-file steps down in one atomic integer: the step that takes it from 0 to -1 fails or
 * ends the process, and later steps pass.
 */
#include <atomic>

#include "platform/fault.h"
#include "platform/platform.h"

namespace qent::platform {
namespace {
std::atomic<int> operationsBeforeFault{-1};
std::atomic<bool> faultKills{false};

void InjectAfter(int operations, bool kills) {
    // Switched off while the flag changes, so that a step in between cannot pair the old count
    // with it.
    operationsBeforeFault = -1;
    faultKills = kills;
    operationsBeforeFault = operations;
}
}  // namespace

void FailHeldFileOperationAfter(int operations) {
    InjectAfter(operations, false);
}

void DieAtHeldFileOperationAfter(int operations) {
    InjectAfter(operations, true);
}

bool detail::HeldFileOperationMustFail() {
    int left = operationsBeforeFault.load();
    while (left >= 0) {
        if (!operationsBeforeFault.compare_exchange_weak(left, left - 1)) continue;
        if (left != 0) return false;
        if (faultKills) DieAbruptly();
        SetInjectedError();
        return true;
    }
    return false;
}

}  // namespace qent::platform
