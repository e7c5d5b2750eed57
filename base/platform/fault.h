// The countdown behind FailHeldFileOperationAfter and DieAtHeldFileOperationAfter, shared by both
// implementations of the seam.
#ifndef QENT_PLATFORM_FAULT_H
#define QENT_PLATFORM_FAULT_H

namespace qent::platform::detail {

// True when the step about to run is the one that has been told to fail; it fails once. When it
// is the one that has been told to die, the process ends here instead.
bool HeldFileOperationMustFail();

// Leaves the platform's error of the calling thread as an I/O error leaves it, so that an injected
// failure reads as one.
void SetInjectedError();

// Ends the process at once, as a kill would: no destructors, no flushing, no clean-up of files.
[[noreturn]] void DieAbruptly();

}  // namespace qent::platform::detail

#endif
