// The countdown behind FailHeldFileOperationAfter and DieAtHeldFileOperationAfter, shared by both
// implementations of the seam.
#ifndef QENT_PLATFORM_FAULT_H
#define QENT_PLATFORM_FAULT_H

namespace qent::platform::detail {

// True when the step about to run is the one that has been told to fail; it fails once. When it
// is the one that has been told to die, the process ends here instead.
bool HeldFileOperationMustFail();

// Ends the process at once, as a kill would: no destructors, no flushing, no clean-up of files.
[[noreturn]] void DieAbruptly();

}  // namespace qent::platform::detail

#endif
