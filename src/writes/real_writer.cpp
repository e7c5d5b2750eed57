#include "writes/real_writer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace qent::writes {

namespace {

using engine::WriteFailure;

// Writes the new text to the held file's replacement, but only from the first piece that differs
// from the old text: a file that already reads as it would be written gets no new file at all.
// Small pieces are gathered so that each write to the disk is of a useful size. Where no new file
// can be made beside the file, the whole new text is gathered and written over the file itself.
class ReplacementSink : public TextSink {
public:
    ReplacementSink(platform::HeldFile& file, std::string_view oldText, bool keepNew)
        : file_(file), old_(oldText), keepNew_(keepNew) {}

    void Append(std::string_view piece) override {
        if (!differs_ && old_.substr(written_, piece.size()) == piece) {
            written_ += piece.size();
            return;
        }
        if (!differs_) Begin();
        size_ += piece.size();
        if (keepNew_ || inPlace_) whole_.append(piece);
        if (!inPlace_) Put(piece);
    }

    // Puts the new file in place; kNone also when there was nothing to write.
    WriteFailure Finish() {
        if (!differs_ && written_ == old_.size()) return WriteFailure::kNone;
        if (!differs_) Begin();
        if (failed_) return failure_;
        if (inPlace_)
            return file_.RewriteInPlace(whole_) ? WriteFailure::kNone : FailureOf(platform::LastFileError(), false);
        if (!Send()) return failure_;
        return file_.CommitReplace() ? WriteFailure::kNone : FailureOf(platform::LastFileError(), false);
    }

    bool Differs() const { return differs_; }
    // The new text's size, once it differs.
    size_t Size() const { return size_; }
    bool InPlace() const { return inPlace_; }
    std::string TakeWhole() { return std::move(whole_); }

private:
    static constexpr size_t kGathered = size_t{64} * 1024;
    static constexpr size_t kRoomToGrow = 1024;

    // Until the first difference the new text is the old text's start, taken from there at once
    // rather than gathered piece by piece for every file that turns out to need no change.
    // The new text is mostly the old one, a few lines changed or added: room for that much is made
    // at once rather than by growing with each line.
    void Begin() {
        differs_ = true;
        size_ = written_;
        const size_t expected = old_.size() + kRoomToGrow;
        if (keepNew_) {
            whole_.reserve(expected);
            whole_.assign(old_.substr(0, written_));
        }
        if (file_.BeginReplace()) {
            gathered_.reserve(std::min(expected, kGathered));
            Put(old_.substr(0, written_));
            return;
        }
        const platform::FileError error = platform::LastFileError();
        if (error == platform::FileError::kAccessDenied) {
            inPlace_ = true;
            whole_.reserve(expected);
            whole_.assign(old_.substr(0, written_));
            return;
        }
        Fail(error);
    }

    void Put(std::string_view piece) {
        if (failed_) return;
        if (gathered_.size() + piece.size() > kGathered && !Send()) return;
        if (piece.size() < kGathered) {
            gathered_.append(piece);
        } else if (!file_.Write(piece)) {
            Fail(platform::LastFileError());
        }
    }

    bool Send() {
        if (!failed_ && !gathered_.empty() && !file_.Write(gathered_)) Fail(platform::LastFileError());
        gathered_.clear();
        return !failed_;
    }

    void Fail(platform::FileError error) {
        failed_ = true;
        failure_ = FailureOf(error, false);
    }

    platform::HeldFile& file_;
    std::string_view old_;
    bool keepNew_;
    size_t written_ = 0;  // how much of the new text, while it equals the old, has gone by
    size_t size_ = 0;     // how much of the new text has gone by, once it differs
    bool differs_ = false;
    bool inPlace_ = false;
    bool failed_ = false;
    WriteFailure failure_ = WriteFailure::kNone;
    std::string gathered_;
    std::string whole_;  // the whole new text, when it is kept or written in place
};

// The held file's bytes into `content`; why they cannot be had, or kNone.
WriteFailure ReadHeld(platform::HeldFile& file, std::string& content) {
    bool read = false;
    const WriteFailure failure = Guarded([&] { read = file.ReadAll(content); });
    return failure == WriteFailure::kNone && !read ? WriteFailure::kUnreadable : failure;
}

}  // namespace

RewriteResult RealWriter::Rewrite(const std::string& path, const writes::Rewrite& rewrite) {
    RewriteResult result;
    std::optional<platform::HeldFile> file = platform::HeldFile::Open(path);
    if (!file) {
        result.failure = FailureOf(platform::LastFileError(), true);
        Opened(path, false);
        return result;
    }
    Opened(path, true);
    std::string old;
    result.failure = ReadHeld(*file, old);
    if (result.failure != WriteFailure::kNone) return result;
    const bool keepBytes = WantsBytes();
    ReplacementSink out(*file, old, keepBytes);
    result.failure = Guarded([&] { rewrite(old, out); });
    if (result.failure != WriteFailure::kNone) return result;
    result.failure = out.Finish();
    if (result.failure != WriteFailure::kNone) return result;
    // The file holds its new bytes from here on: nothing later makes it one that was not written.
    result.done = true;
    result.differs = out.Differs();
    if (result.differs) Wrote();
    result.inPlace = out.InPlace();
    if (!result.differs) return result;
    std::optional<std::string> before;
    std::shared_ptr<const std::string> after;
    const size_t sizeBefore = old.size();
    if (keepBytes) {
        before = std::move(old);
        result.afterWrite = Guarded([&] { after = std::make_shared<const std::string>(out.TakeWhole()); });
    }
    const WriteFailure noted =
        Note(path, true, sizeBefore, out.Size(), std::move(before), std::move(after), result.inPlace);
    if (result.afterWrite == WriteFailure::kNone) result.afterWrite = noted;
    return result;
}

bool RealWriter::CopyReplacing(const std::string& from, const std::string& to) {
    if (!WantsChanges()) {
        const bool copied = platform::CopyFileReplacing(from, to);
        if (copied) Wrote();
        // A failed copy is told by its source, the file the copy reads.
        Opened(from, copied);
        if (copied) Opened(to, true);
        return copied;
    }
    const std::optional<std::string> before = ReadIfAny(to);
    // The copy compares its bytes with the old ones as it makes them, so that a copy that leaves
    // the file as it was (every later run's) is not read back.
    platform::CopyComparison unchanged{before ? std::string_view(*before) : std::string_view()};
    const bool copied = platform::CopyFileReplacing(from, to, before ? &unchanged : nullptr);
    Opened(from, copied);
    Opened(to, copied || before.has_value());
    if (!copied) return false;
    if (unchanged.same) return true;
    Wrote();
    std::optional<std::string> after = ReadIfAny(to);
    if (!after || after == before) return true;
    const size_t sizeAfter = after->size();
    const bool keepBytes = WantsBytes();
    Note(to, before.has_value(), before ? before->size() : 0, sizeAfter,
         keepBytes ? before : std::optional<std::string>(),
         keepBytes ? std::make_shared<const std::string>(std::move(*after)) : nullptr, false);
    return true;
}

std::unique_ptr<Writer> RealWriter::ForUnit() const {
    auto writer = std::make_unique<RealWriter>();
    writer->CountWith(*this);
    return writer;
}

}  // namespace qent::writes
