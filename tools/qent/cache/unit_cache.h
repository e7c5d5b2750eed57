// The cache of a project's checks: for each unit of work of the last check, what it was given,
// the files it opened with their stamps, and what it told the sink, so that a later check whose
// unit finds everything as it was can tell the same without opening a file. This is its model
// and its text; reading the text never trusts it.
#ifndef QENT_CLI_UNIT_CACHE_H
#define QENT_CLI_UNIT_CACHE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"

namespace qent::cli {

// Changes whenever the text or the meaning of an entry changes: an older cache is then a miss.
constexpr int kUnitCacheFormat = 1;

// A file that a unit opened or tried to open, as it was then; no stamp: it was not there.
struct CachedFile {
    std::string path;
    std::optional<engine::FileStamp> stamp;
};

// One thing a unit told the sink, in the order it told it. Its places among the node list's
// lines are not kept: the unit that replays it gives its own.
struct CachedEvent {
    enum class Kind { kFinding, kReached, kChanged };
    Kind kind = Kind::kFinding;
    engine::Finding finding;  // its message's format held in `format`, its indexes only as present or not
    std::optional<std::string> format;
    bool hasResourceIndex = false, hasTaskIndex = false;
    std::string task;           // kReached: the task line's name, empty on a resource line
    engine::FileChange change;  // kChanged: without its bytes
};

struct CacheEntry {
    std::string key;    // what the unit was given, as UnitKey spells it
    std::string group;  // the keys of the units that share a written file with it, in the run's order
    // The modification time of the cache file that first held the entry; nothing: the file that
    // holds it now, whose own time then stands.
    std::optional<int64_t> writtenAt;
    std::vector<CachedFile> files;
    std::vector<CachedEvent> events;
};

struct UnitCache {
    std::string build;  // the qent that wrote it
    std::vector<CacheEntry> entries;
};

std::string CacheText(const UnitCache& cache);
// Nothing for text that is not a whole cache of this format: a miss, never an error.
std::optional<UnitCache> ParseUnitCache(std::string_view text);

}  // namespace qent::cli

#endif
