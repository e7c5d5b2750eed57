// The countdown behind FailHeldFileOperationAfter, shared by both implementations of the seam.
#ifndef QENT_PLATFORM_FAULT_H
#define QENT_PLATFORM_FAULT_H

namespace qent::platform::detail {

// True when the operation about to run is the one that has been told to fail; it fails once.
bool HeldFileOperationMustFail();

}  // namespace qent::platform::detail

#endif
