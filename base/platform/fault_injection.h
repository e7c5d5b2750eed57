// Fault injection for tests: a thin layer in front of both platforms, in a target of its own
// (qent_base_faults) that only test programs link. Two counts run side by side:
// - the steps of a HeldFile: the read, and each step of a replacement (making the new file, each
//   write to it, flushing it, putting it in place, flushing the folder) or of a rewrite in place
//   (the write of the new bytes, the cut of the tail);
// - every platform call that a run makes: each open and each read of a file, each INI read, each
//   read of a settings store, each copy and each step of it, the log append, the search for a
//   program, its start and the wait for it, the current folder, and the held file's steps too.
// The same calls, and every flush and rename besides, can be recorded in order, with the file each
// was about.
#ifndef QENT_PLATFORM_FAULT_INJECTION_H
#define QENT_PLATFORM_FAULT_INJECTION_H

#include <optional>
#include <string>
#include <vector>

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

// The kinds of platform call, as the sweep over a run tells them apart.
enum class PlatformCall {
    kOpen,              // a file opened for reading, or held for a rewrite
    kRead,              // a piece of a file opened for reading, or its rewind
    kReadWhole,         // a whole file read at once
    kIniRead,           // one read of an INI file
    kStoreRead,         // one value of the machine's or the user's settings
    kCopy,              // a copy, or one step of it (the new file, a write, its flush, the rename)
    kAppend,            // the system log's append
    kFindProgram,       // the search for a program to start
    kStart,             // a program's start
    kWait,              // the wait for a started program
    kCurrentDirectory,  // the current folder
    kHeldFileStep,      // a step of a held file (as FailHeldFileOperationAfter counts them)
    // Kept by the record below only; no call of these kinds is told to fail (the held file's step
    // before each fails instead).
    kFlush,   // a file's bytes, or a folder's names, forced to the disk
    kRename,  // a new file given the name of the file it replaces (the path is that name)
};

struct FailedCall {
    PlatformCall kind;
    std::string path;  // the file, store value or command line the call was about; empty where none
};

// After `calls` more platform calls, the next one fails once: a read as an I/O error, an open as a
// file that cannot be opened, a start as a program that cannot be started. A negative count
// switches it off.
void FailPlatformCallAfter(int calls);

// The call that FailPlatformCallAfter made fail since it was last called; nothing while none has.
std::optional<FailedCall> FailedPlatformCall();

// From here on every platform call is kept in order, each with what it was about (its kind and
// path, as a failed call is told), until the record is taken; a new record starts empty.
void RecordPlatformCalls();
// The calls kept since RecordPlatformCalls; the record stops.
std::vector<FailedCall> TakeRecordedPlatformCalls();

}  // namespace qent::platform

#endif
