// The one way the engine writes: a settings file's rewrite and the revision copy. The real writer
// replaces files crash-safely; the dry-run writer keeps each new content in memory, where the later
// reads of the same call find it, and writes nothing anywhere.
#ifndef QENT_WRITES_WRITER_H
#define QENT_WRITES_WRITER_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "api/engine.h"
#include "findings/finding.h"
#include "platform/platform.h"

namespace qent::writes {

// Takes the text of a new file piece by piece, in order. A piece may point into the old text.
class TextSink {
public:
    virtual void Append(std::string_view piece) = 0;

protected:
    ~TextSink() = default;
};

// Gathers the pieces into one text.
class StringSink final : public TextSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Append(std::string_view piece) override { text_.append(piece); }

private:
    std::string& text_;
};

// What a rewrite makes of a file's old bytes, handed to `out` in pieces.
using Rewrite = std::function<void(std::string_view oldBytes, TextSink& out)>;

struct RewriteResult {
    bool done = false;     // the new bytes were written or, in a dry run, planned
    bool differs = false;  // they differ from the old ones
    bool inPlace = false;  // written over the file itself: no new file could be made beside it
    // A want of memory after the file was written (or planned), while its change was told.
    engine::WriteFailure afterWrite = engine::WriteFailure::kNone;
    // Why the file could not be written; in a dry run, why a real write would fail although the
    // new bytes were planned.
    engine::WriteFailure failure = engine::WriteFailure::kNone;
};

// A file that a unit of the run opened, or tried to open.
using OpenedFile = engine::OpenedFile;

// What the changes of the work at hand concern: names that hold while it runs.
struct ChangePlace {
    std::string_view configuration, resource;
    std::optional<size_t> resourceIndex;
};

class Writer {
public:
    virtual ~Writer() = default;
    virtual bool IsDryRun() const = 0;

    // The bytes that this call planned for `path`; nothing when the file itself holds what a read
    // sees (always so for the real writer).
    virtual std::shared_ptr<const std::string> Planned(const std::string& path) const = 0;

    // Opens the existing file at `path`, held with no sharing, and gives it what `rewrite` makes of
    // its bytes; a file that would get the same bytes is not written.
    virtual RewriteResult Rewrite(const std::string& path, const Rewrite& rewrite) = 0;

    // Copies `from` to `to`, replacing a file that is already there; false when it failed.
    virtual bool CopyReplacing(const std::string& from, const std::string& to) = 0;

    // A writer for one unit of work that runs on another thread beside other units: it writes as
    // this one does, sees and adds to what this one planned, and its changes count for this one.
    // Its own Direct state is the unit's alone. May throw std::bad_alloc.
    virtual std::unique_ptr<Writer> ForUnit() const = 0;

    // Takes back what this writer did, so that its unit can run again as if it had not run: a dry
    // run's plans go back to what they were, and the changes it counted are no longer counted.
    // False, and nothing taken back, when a file was written or copied. Takes no memory.
    bool Undo();

    // Where the changes from here on go, with what place, and where the files opened are recorded
    // (nothing: not recorded). A dry run tells `sink` every change with its would-change finding; a
    // real one only when the sink wants changes. Set for each unit of the run; the sink, names and
    // record must hold until the next call.
    void Direct(engine::FindingSink* sink, const ChangePlace& place, std::vector<OpenedFile>* opened) {
        sink_ = sink;
        place_ = place;
        opened_ = opened;
    }
    // Records an open that the work at hand made outside the writer, when a record is asked for.
    void Opened(const std::string& path, bool found) const;
    // How many changes were told so far, by this writer and those made for its units.
    size_t Changes() const { return changes_->load(); }

protected:
    bool WantsChanges() const { return sink_ != nullptr && (IsDryRun() || sink_->WantsChanges()); }
    bool WantsBytes() const { return WantsChanges() && sink_->WantsChangeBytes(); }

    // Tells the sink of a change of `path`: `before` and `after` only when it wants bytes, the
    // sizes always; in a dry run its would-change finding follows. A want of memory on the way is
    // a finding of its own (kOutOfMemory of the file), after the change was told without bytes
    // where that still could be: the file was changed all the same. Gives that failure, or kNone.
    engine::WriteFailure Note(const std::string& path, bool existed, size_t sizeBefore, size_t sizeAfter,
                              std::optional<std::string> before, std::shared_ptr<const std::string> after,
                              bool inPlace);

    // A file was written or copied: nothing can take that back.
    void Wrote() { wrote_ = true; }
    // What Undo takes back besides the count; false when it cannot.
    virtual bool UndoPlans() { return true; }

private:
    findings::Place PlaceOf(const std::string& path) const;

    engine::FindingSink* sink_ = nullptr;
    ChangePlace place_;
    std::vector<OpenedFile>* opened_ = nullptr;
    // Shared with the writers made for units (ForUnit), which may count at once.
    std::shared_ptr<std::atomic<size_t>> changes_ = std::make_shared<std::atomic<size_t>>(0);
    size_t counted_ = 0;  // of them, by this writer
    bool wrote_ = false;

protected:
    // A writer made for a unit counts its changes with `origin`.
    void CountWith(const Writer& origin) { changes_ = origin.changes_; }
};

// What the platform's error of a failed open (`opening`) or of a failed write means for the file.
engine::WriteFailure FailureOf(platform::FileError error, bool opening);

// Runs `step`, which reads or makes a file's bytes: kTooLarge when they are more than a string can
// hold, kOutOfMemory when memory runs short, else kNone.
template <typename Step>
engine::WriteFailure Guarded(Step step) {
    try {
        step();
        return engine::WriteFailure::kNone;
    } catch (const std::length_error&) {
        return engine::WriteFailure::kTooLarge;
    } catch (const std::bad_alloc&) {
        return engine::WriteFailure::kOutOfMemory;
    }
}

// The whole content of a file; nothing when it cannot be read or held in memory.
std::optional<std::string> ReadIfAny(const std::string& path);

// A real writer, or a dry-run writer.
std::unique_ptr<Writer> MakeWriter(engine::WriteMode mode);

}  // namespace qent::writes

#endif
