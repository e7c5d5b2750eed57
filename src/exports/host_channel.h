// The channel through which every message of a hook run reaches the host: a sink that carries the
// call's two callbacks, converts each message to UTF-16 and hands it to the matching callback.
#ifndef QENT_EXPORTS_HOST_CHANNEL_H
#define QENT_EXPORTS_HOST_CHANNEL_H

#include <cstdint>
#include <string>

#include "QentHandleResource.h"
#include "engine.h"

namespace qent {

// The progress position sent is ten times ProgressStep. The host receives the address of
// ProgressStatus with every progress message; the library never touches either word.
extern int32_t ProgressStep;
extern int32_t ProgressStatus;

class HostChannel final : public engine::FindingSink {
public:
    // A null callback drops the messages meant for it.
    HostChannel(ProgressCallback progress, ErrorCallback error) : progress_(progress), error_(error) {}

    // A finding for the host goes to the progress callback or, when it is an error, to the error
    // callback with its code; qent's own findings go nowhere.
    void Take(const engine::Finding& finding) override;
    // The host hears of a change only through its message: the run keeps no file's bytes for it.
    bool WantsChangeBytes() const override { return false; }
    // The host hears of no place: with the task check off, the node list is read once.
    bool ReachesUncheckedTasks() const override { return false; }

    // Converts `message` (at most 2047 bytes) from the system's ANSI code page and calls the error
    // callback with it, two empty texts, 0 and `code`. A message that cannot be converted, or finds
    // no heap room, is dropped.
    void SendError(int32_t code, const std::string& message) const;

    // Converts `message` from the calling thread's ANSI code page and calls the progress callback
    // with it, position 10 * ProgressStep, range 100 and &ProgressStatus. A failed conversion sends
    // a null message.
    void SendProgress(const std::string& message) const;

private:
    ProgressCallback progress_;
    ErrorCallback error_;
};

}  // namespace qent

#endif
