// Fault injection for tests: a thin layer in front of both platforms' held files, in a target of
// its own (qent_base_faults) that only test programs link. Every step of a HeldFile counts: the
// read, and each step of a replacement (making the new file, each write to it, flushing it,
// putting it in place, flushing the folder).
#ifndef QENT_PLATFORM_FAULT_INJECTION_H
#define QENT_PLATFORM_FAULT_INJECTION_H

namespace qent::platform {

// After `operations` more steps, the next one fails once, as a full disk or an I/O error would
// make it; or, with the second function, the process dies there at once, as if it were killed,
// with nothing cleaned up. A negative count switches either off.
void FailHeldFileOperationAfter(int operations);
void DieAtHeldFileOperationAfter(int operations);

}  // namespace qent::platform

#endif
