// The cache of `qent run --check --cache`: a unit of the check whose entry finds every file it
// opened as it was, and was given what it was given then, tells its findings and planned changes
// from the entry without opening a file; every other unit runs and writes its entry anew. Units
// that share a file that one of them may change hit or miss together, so that no unit reads a
// planned change that was not made, or misses one that was.
#ifndef QENT_CLI_CHECK_CACHE_H
#define QENT_CLI_CHECK_CACHE_H

#include <memory>
#include <ostream>
#include <string>

#include "engine.h"

namespace qent::cli {

// The files that the cache folder holds, and nothing else: CLEAN removes these alone.
constexpr const char* kCacheFileName = "checks.qent-cache";
constexpr const char* kCacheTagName = "CACHEDIR.TAG";
constexpr const char* kCacheIgnoreName = ".gitignore";

class CheckCache {
public:
    virtual ~CheckCache() = default;
    // The sink that the check runs with: `reports` behind the cache, which learns each unit's
    // events on the way and replays those of the units it serves.
    virtual engine::FindingSink& Over(engine::FindingSink& reports) = 0;
    virtual engine::UnitObserver& Observer() = 0;
    // The planned changes that the cache told the sink: the run's own count lacks them.
    virtual size_t ServedChanges() const = 0;
    // Writes the cache anew when the check changed it; one that cannot be written is one line on
    // `err`.
    virtual void Save(const engine::RunOutcome& outcome, std::ostream& err) = 0;
};

// The cache in `folder` (UTF-8) for a check of `inputs`; nothing, with one line on `err`, when the
// folder cannot hold one (a file or a link is there, or it cannot be made): the check then runs
// uncached. `diff`: a unit that would change a file runs again to make its diff.
std::unique_ptr<CheckCache> OpenCheckCache(const std::string& folder, const engine::RunInputs& inputs,
                                           int32_t languageId, const engine::Setup& setup, bool diff,
                                           std::ostream& err);

// `qent cache clean`: removes the cache files from `folder`, and the folder when that leaves it
// empty; follows no link. Exit code: kExitUsage when anything else is there.
int CleanCache(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace qent::cli

#endif
