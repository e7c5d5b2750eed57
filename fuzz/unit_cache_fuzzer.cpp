// The reader of the checks' cache file, which any program or a killed check may have left in any
// state.
//
// Input: the bytes of a cache file.
// Properties: what reads as a cache writes as text that reads back to the same text; that text cut
// short anywhere is no cache; every enumeration read lies in its range.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cache/unit_cache.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<qent::cli::UnitCache> cache = qent::cli::ParseUnitCache(text);
    if (!cache) return 0;
    for (const qent::cli::CacheEntry& entry : cache->entries)
        for (const qent::cli::CachedEvent& event : entry.events) {
            QENT_FUZZ_CHECK(event.finding.rule <= qent::engine::Rule::kWouldChange);
            QENT_FUZZ_CHECK(event.finding.failure <= qent::engine::WriteFailure::kOther);
            QENT_FUZZ_CHECK(event.finding.message.argumentCount <= qent::engine::Message::kMostArguments);
        }
    const std::string written = qent::cli::CacheText(*cache);
    const std::optional<qent::cli::UnitCache> again = qent::cli::ParseUnitCache(written);
    QENT_FUZZ_CHECK(again && qent::cli::CacheText(*again) == written);
    // Cut short at a place the input chooses: a killed writer's half file is a miss.
    const size_t cut = size == 0 ? 0 : data[0] % written.size();
    QENT_FUZZ_CHECK(!qent::cli::ParseUnitCache(std::string_view(written).substr(0, cut)));
    return 0;
}
