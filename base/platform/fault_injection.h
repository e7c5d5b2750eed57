// Fault injection for tests: a thin layer in front of both platforms, in a target of its own
// (qent_base_faults) that only test programs link. Two counts run side by side:
// - the steps of a HeldFile: the read, and each step of a replacement (making the new file, each
//   write to it, flushing it, putting it in place, flushing the folder) or of a rewrite in place
//   (the write of the new bytes, the cut of the tail);
// - every platform call that a run makes: each open and each read of a file, each INI read, each
//   read of a settings store, each copy and each step of it, the log append, the search for a
//   program, its start and the wait for it, the current folder, a file's identity, a library's
//   load and its look-ups, a question to a standard stream and a write to one, and the held
//   file's steps too; counted for the process and, while the calling thread is in a unit of work
//   (platform::UnitScope), for that unit as well.
// The same calls, and every flush and rename besides, can be recorded in order, with the file each
// was about.
#ifndef QENT_PLATFORM_FAULT_INJECTION_H
#define QENT_PLATFORM_FAULT_INJECTION_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_call.h"

namespace qent::platform {

// After `operations` more steps, the next one fails once, as a full disk or an I/O error would
// make it; or, with the second function, the process dies there at once, as if it were killed,
// with nothing cleaned up. A negative count switches either off.
void FailHeldFileOperationAfter(int operations);
void DieAtHeldFileOperationAfter(int operations);

// The next replacement of a held file stops just before its new file takes the name (on Windows
// after the old file has been let go, as it must be there): it makes the file `reached` and goes on
// once the file `proceed` appears, or after a minute. An empty `reached` switches it off.
void PauseBeforeRenameUntil(const std::string& reached, const std::string& proceed);

// The process dies `microseconds` from now, wherever it is then, as if it were killed.
void DieAfterMicroseconds(long long microseconds);

struct FailedCall {
    PlatformCall kind;
    std::string path;  // the file, store value or command line the call was about; empty where none
    std::optional<size_t> unit = std::nullopt;  // the unit of work the call belonged to; nothing where none
};

// After `calls` more platform calls, the next one fails once: a read as an I/O error, an open as a
// file that cannot be opened, a start as a program that cannot be started. A negative count
// switches it off.
void FailPlatformCallAfter(int calls);

// The call that FailPlatformCallAfter or FailUnitCallAfter made fail since either was last
// called; nothing while none has.
std::optional<FailedCall> FailedPlatformCall();

// From here on every platform call is kept in order, each with what it was about (its kind and
// path, as a failed call is told), until the record is taken; a new record starts empty.
void RecordPlatformCalls();
// The calls kept since RecordPlatformCalls; the record stops.
std::vector<FailedCall> TakeRecordedPlatformCalls();
// ---- Calls of one unit of work ----
// Units of work may run on several threads at once, where a call's place in the process's count
// depends on how the threads interleave; its place in the count of its own unit does not. A
// thread's calls count for the unit of the innermost platform::UnitScope it is in (none outside
// any), a unit's calls from all threads together. To fail each call of unit u in turn, a sweep
// arms FailUnitCallAfter(u, k) for k = 0, 1, ... and runs, until FailedPlatformCall() stays empty:
// unit u then makes exactly k calls.

// The unit that the calling thread's platform calls count for now; nothing outside every unit.
std::optional<size_t> CurrentUnit();

// After `calls` more platform calls of unit `unit`, the unit's next one fails once, as
// FailPlatformCallAfter makes a call fail; this count fails no call of another unit or of none.
// Every unit's count starts again from 0, and a failure armed before is switched off. A negative
// count only does that.
void FailUnitCallAfter(size_t unit, int calls);

// The platform calls that unit `unit` has made since FailUnitCallAfter was last called (or since
// the process began). The count of a unit takes a little memory at the unit's first call.
size_t UnitCallCount(size_t unit);

}  // namespace qent::platform

#endif
