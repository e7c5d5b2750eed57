// A test fixture that plays the host of one call: the recording callbacks are the ones it hands
// over (tests may set either slot to null, as a host may pass a null callback), and every report
// and task check of the test goes through a host channel that carries them.
#ifndef QENT_TESTS_RECORDING_CHANNEL_H
#define QENT_TESTS_RECORDING_CHANNEL_H

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>

#include "exports/host_channel.h"
#include "hook_recorder.h"
#include "tasks/task_interval.h"
#include "text/text.h"

namespace qent::test {

class RecordingChannel : public ::testing::Test {
protected:
    void SetUp() override { ClearMessages(); }

    HostChannel Channel() const { return HostChannel(ProgressCallbackSlot, ErrorCallbackSlot); }

    // A message formatted and sent as the run sends its own.
    void ReportError(int32_t code, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
    {
        va_list arguments;
        va_start(arguments, format);
        Channel().SendError(code, text::FormatV(format, arguments));
        va_end(arguments);
    }

    void ReportProgress(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
    {
        va_list arguments;
        va_start(arguments, format);
        Channel().SendProgress(text::FormatV(format, arguments));
        va_end(arguments);
    }

    // One task's check, its findings reported to this host.
    int32_t CheckTaskInterval(int32_t languageId, const char* resourceDir, const char* resourceName,
                              const char* taskName, const char* processorType) {
        HostChannel channel = Channel();
        TaskFileRoom room;
        return qent::CheckTaskInterval(
            TaskToCheck{languageId, "", resourceDir, resourceName, taskName, processorType, {}, {}}, channel, room);
    }

    ProgressCallback ProgressCallbackSlot = &RecordProgress;
    ErrorCallback ErrorCallbackSlot = &RecordError;
};

}  // namespace qent::test

#endif
