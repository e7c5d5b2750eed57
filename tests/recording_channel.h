// A test fixture whose message channel reports to the recording callbacks, as a hook call would
// have set it up, and is emptied again afterwards.
#ifndef QENT_TESTS_RECORDING_CHANNEL_H
#define QENT_TESTS_RECORDING_CHANNEL_H

#include <gtest/gtest.h>

#include "hook/message_channel.h"
#include "hook_recorder.h"

namespace qent::test {

class RecordingChannel : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessages();
        ProgressCallbackSlot = &RecordProgress;
        ErrorCallbackSlot = &RecordError;
    }
    void TearDown() override {
        ProgressCallbackSlot = nullptr;
        ErrorCallbackSlot = nullptr;
    }
};

}  // namespace qent::test

#endif
