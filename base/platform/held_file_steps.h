// Where the platform's calls meet the fault-injection layer (fault_injection.h). Both platforms
// ask before every step of a held file and before every other call that can fail; the product's
// answer is always no, and a program that links the fault-injection layer answers instead.
#ifndef QENT_PLATFORM_HELD_FILE_STEPS_H
#define QENT_PLATFORM_HELD_FILE_STEPS_H

#include <string_view>

#include "platform/platform_call.h"

namespace qent::platform::detail {

// True when the step about to run is the one that has been told to fail; it fails once. When it
// is the one that has been told to die, the process ends here instead.
bool HeldFileStepFails();

// True when the platform call about to run, of `kind` and about `subject` (a path, a value's
// name, a command line), is the one that has been told to fail; it fails once, with the platform's
// error of an I/O error.
bool PlatformCallFails(PlatformCall kind, std::string_view subject);

// Tells the record of platform calls of a call that is never told to fail: a flush, a rename, of
// the file `path` followed by `suffix` (a held file's new file is named so without a string made
// for it). The product keeps no record. A Windows path is kept with each character outside ASCII
// as '?'.
void NotePlatformCall(PlatformCall kind, std::string_view path, std::string_view suffix = {});
void NotePlatformCall(PlatformCall kind, std::wstring_view path, std::string_view suffix = {});

// Waits here when a pause before the rename of a replacement has been asked for; the product
// never waits.
void PauseBeforeRename();

// Leaves the platform's error of the calling thread as an I/O error leaves it, so that an injected
// failure reads as one.
void SetInjectedError();

// Ends the process at once, as a kill would: no destructors, no flushing, no clean-up of files.
[[noreturn]] void DieAbruptly();

}  // namespace qent::platform::detail

#endif
