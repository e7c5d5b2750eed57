/*
 * Keeps the bookkeeping that dry-run and real writers share: which files a unit opened, which
 * changes it made and whether they can be taken back. Direct sets the sink, place and record that
 * the later calls use. Note counts a change before telling the sink, and turns exceptions for want
 * of memory into a returned failure. The total is shared between the writers of all units, while
 * each writer keeps its own part of it for Undo.
 */
#include "writes/writer.h"

#include <exception>
#include <utility>

#include "findings/finding.h"
#include "findings/messages.h"
#include "writes/dry_run_writer.h"
#include "writes/real_writer.h"

namespace qent::writes {

// The file is asked for its identity by its path just after the unit's read of it: a change in
// between shows as a later time than the cache entry's, which then is not used.
void Writer::Opened(const std::string& path, bool found) const {
    if (opened_ == nullptr) return;
    std::optional<engine::FileStamp> stamp;
    if (found) {
        if (const std::optional<platform::FileIdentity> identity = platform::IdentifyFile(path))
            stamp = engine::FileStamp{identity->size, identity->modified, identity->changed, identity->volume,
                                      identity->file};
    }
    // A file that was found but could not be identified is recorded with false and no stamp; one
    // not found has true and no stamp.
    opened_->push_back(OpenedFile{path, !found, stamp});
}

// Copies the names out of their views, which can throw, so Note calls this only inside Guarded.
findings::Place Writer::PlaceOf(const std::string& path) const {
    return findings::Place{std::string(place_.configuration),
                           std::string(place_.resource),
                           {},
                           path,
                           0,
                           place_.resourceIndex,
                           std::nullopt};
}

engine::WriteFailure Writer::Note(const std::string& path, bool existed, size_t sizeBefore, size_t sizeAfter,
                                  std::optional<std::string> before, std::shared_ptr<const std::string> after,
                                  bool inPlace) {
    if (!WantsChanges()) return engine::WriteFailure::kNone;
    // Counted before the sink is told, so a change whose telling fails still counts.
    ++*changes_;
    ++counted_;
    const auto tell = [&](bool withBytes) {
        engine::FileChange change{path,
                                  existed,
                                  sizeBefore,
                                  sizeAfter,
                                  std::nullopt,
                                  nullptr,
                                  inPlace,
                                  std::string(place_.configuration),
                                  std::string(place_.resource),
                                  place_.resourceIndex};
        if (withBytes) {
            // The bytes are moved out here, so a second telling cannot count on them and goes
            // without.
            change.before = std::move(before);
            change.after = std::move(after);
        }
        sink_->Changed(change);
    };
    engine::WriteFailure failure = Guarded([&] { tell(WantsBytes()); });
    // A change that could not be told with its bytes is told without them.
    if (failure != engine::WriteFailure::kNone) Guarded([&] { tell(false); });
    if (IsDryRun()) {
        // Guarded apart from the telling, so this finding is tried even when that failed.
        const engine::WriteFailure found = Guarded([&] {
            sink_->Take(findings::ForQentOnly(engine::Severity::kWarning, engine::Rule::kWouldChange, PlaceOf(path),
                                              kWouldChange, path));
        });
        if (failure == engine::WriteFailure::kNone) failure = found;
    }
    if (failure == engine::WriteFailure::kNone) return failure;
    // If even this finding finds no memory, the returned failure still reports it.
    Guarded([&] {
        sink_->Take(
            findings::ForHost(engine::Severity::kError, engine::Rule::kOutOfMemory, PlaceOf(path), kOutOfMemory, path));
    });
    return engine::WriteFailure::kOutOfMemory;
}

bool Writer::Undo() {
    // The order matters: once a file was written, the plans are not touched either. With a shared
    // count of 7, 2 of them from this writer, 5 remain.
    if (wrote_ || !UndoPlans()) return false;
    *changes_ -= counted_;
    // A second Undo then subtracts nothing.
    counted_ = 0;
    return true;
}

engine::WriteFailure FailureOf(platform::FileError error, bool opening) {
    switch (error) {
        case platform::FileError::kAccessDenied:
            return engine::WriteFailure::kReadOnly;
        case platform::FileError::kHeld:
            return engine::WriteFailure::kHeld;
        case platform::FileError::kNoRoom:
            return engine::WriteFailure::kNoRoom;
        // Only this error depends on `opening`: kUnreadable for an open, kOther for a write.
        case platform::FileError::kOther:
            break;
    }
    // A file that cannot be opened for a reason of its own is one that cannot be opened at all.
    return opening ? engine::WriteFailure::kUnreadable : engine::WriteFailure::kOther;
}

std::optional<std::string> ReadIfAny(const std::string& path) {
    try {
        return platform::ReadWholeFile(path);
    } catch (const std::exception&) {
        // Callers cannot tell a missing file from a want of memory.
        return std::nullopt;
    }
}

std::unique_ptr<Writer> MakeWriter(engine::WriteMode mode) {
    // Every mode other than kDryRun gets the writer that changes files, including one added later.
    if (mode == engine::WriteMode::kDryRun) return std::make_unique<DryRunWriter>();
    return std::make_unique<RealWriter>();
}

}  // namespace qent::writes
