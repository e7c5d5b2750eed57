// The kinds of call that the seam makes to the operating system, as the fault layer of the test
// programs counts and fails them (fault_injection.h). A header of the product's own, so that the
// platform's files name a call's kind without reaching the test-only layer.
#ifndef QENT_PLATFORM_PLATFORM_CALL_H
#define QENT_PLATFORM_PLATFORM_CALL_H

namespace qent::platform {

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
    kIdentify,          // a file's identity, asked of its handle or of its path
    kModule,            // a library's load, or the look-up of one of its exports
    kConsole,           // whether a standard stream is a terminal, or a write to one
    // Kept by the fault layer's record only; no call of these kinds is told to fail (the held
    // file's step before each fails instead).
    kFlush,   // a file's bytes, or a folder's names, forced to the disk
    kRename,  // a new file given the name of the file it replaces (the path is that name)
};

}  // namespace qent::platform

#endif
