// The channel through which every message of a hook run reaches the host: two callback slots that
// the hook fills, and the two reporting routines that format a narrow message, convert it to UTF-16
// and hand it to the matching callback.
#ifndef QENT_HOOK_MESSAGE_CHANNEL_H
#define QENT_HOOK_MESSAGE_CHANNEL_H

#include <cstdint>

#include "QentHandleResource.h"

namespace qent {

// The host's callbacks of the running hook call; empty when the library is loaded. Module-wide and
// unlocked: hook calls must not overlap.
extern ProgressCallback ProgressCallbackSlot;
extern ErrorCallback ErrorCallbackSlot;

// The progress position sent is ten times ProgressStep. The host receives the address of
// ProgressStatus with every progress message; the library never touches either word.
extern int32_t ProgressStep;
extern int32_t ProgressStatus;

// Formats a message (cut at 2047 bytes), converts it from the system's ANSI code page and calls the
// error callback with it, two empty texts, 0 and `code`. A message that cannot be converted, or
// finds no heap room or no callback, is dropped.
void ReportError(int32_t code, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Formats a message (cut at 2047 bytes), converts it from the calling thread's ANSI code page and
// calls the progress callback with it, position 10 * ProgressStep, range 100 and &ProgressStatus.
// A failed conversion sends a null message; without a callback or heap room for the narrow text the
// message is dropped.
void ReportProgress(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace qent

#endif
