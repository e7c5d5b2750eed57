// The one way the engine writes: a settings file's rewrite and the revision copy. The real writer
// replaces files crash-safely; the dry-run writer keeps each new content in memory, where the later
// reads of the same call find it, and writes nothing anywhere.
#ifndef QENT_WRITES_WRITER_H
#define QENT_WRITES_WRITER_H

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "api/engine.h"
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
    // Why the file could not be written; in a dry run, why a real write would fail although the
    // new bytes were planned.
    engine::WriteFailure failure = engine::WriteFailure::kNone;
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

    // The files changed (or, in a dry run, to be changed) so far, one entry a file, in the order
    // of their first change.
    std::vector<engine::FileChange> TakeChanges() {
        noted_.clear();
        return std::move(changes_);
    }

protected:
    // Notes a change of `path`; a second change of a file keeps its first old bytes.
    void Note(const std::string& path, const std::optional<std::string>& before,
              std::shared_ptr<const std::string> after, bool inPlace);

private:
    std::vector<engine::FileChange> changes_;
    // Where each noted file stands in changes_: a run notes every resource's files.
    std::unordered_map<std::string, size_t> noted_;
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

// A real writer, which notes its changes with their bytes only when `noteChanges` (the host's
// runs do without); or a dry-run writer, which always does.
std::unique_ptr<Writer> MakeWriter(engine::WriteMode mode, bool noteChanges);

}  // namespace qent::writes

#endif
