/*
 * Keeps the record of what a writer changed, turns platform errors into the engine's failures and
 * picks the writer for a mode. Note fills changes_ and noted_ together: a path's value in noted_
 * is its index in changes_, so neither may grow or be emptied alone.
 */
#include "writes/writer.h"

#include <exception>
#include <utility>

#include "writes/dry_run_writer.h"
#include "writes/real_writer.h"

namespace qent::writes {

void Writer::Note(const std::string& path, const std::optional<std::string>& before,
                  std::shared_ptr<const std::string> after, bool inPlace) {
    // The size before the push is the index that the new entry will get; for a known path emplace
    // keeps the old index.
    const auto [noted, added] = noted_.emplace(path, changes_.size());
    if (!added) {
        engine::FileChange& change = changes_[noted->second];
        change.after = std::move(after);
        // Once written in place, a file stays marked so, even if a later rewrite replaces it.
        change.inPlace = change.inPlace || inPlace;
        return;
    }
    // A failed push takes the index back, else the next Note of this path would reach past the end
    // of changes_.
    try {
        changes_.push_back(engine::FileChange{path, before, std::move(after), inPlace});
    } catch (...) {
        noted_.erase(noted);
        throw;
    }
}

engine::WriteFailure FailureOf(platform::FileError error, bool opening) {
    switch (error) {
        case platform::FileError::kAccessDenied:
            return engine::WriteFailure::kReadOnly;
        case platform::FileError::kHeld:
            return engine::WriteFailure::kHeld;
        case platform::FileError::kNoRoom:
            return engine::WriteFailure::kNoRoom;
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
        return std::nullopt;
    }
}

std::unique_ptr<Writer> MakeWriter(engine::WriteMode mode, bool noteChanges) {
    if (mode == engine::WriteMode::kDryRun) return std::make_unique<DryRunWriter>();
    return std::make_unique<RealWriter>(noteChanges);
}

}  // namespace qent::writes
