// The six settings that every selected resource's settings file must hold, and the rewrite of that
// file between its "RESOURCE" header and "END_RESOURCE" footer.
#ifndef QENT_SETTINGS_RESOURCE_DEFAULTS_H
#define QENT_SETTINGS_RESOURCE_DEFAULTS_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "writes/writer.h"

namespace qent {

// One forced setting.
struct ResourceDefaultRow {
    const char* key;
    const char* value;
};

constexpr size_t kResourceDefaultRows = 6;

// The forced settings in the order in which missing ones are added.
extern const ResourceDefaultRow ResourceDefaultTable[kResourceDefaultRows];

// Which rows a line of the file named, in table order.
using SeenRows = std::array<bool, kResourceDefaultRows>;

// The settings file text that `oldText` becomes: the header, every old line that does not contain
// "RESOURCE" (a line naming a key turned into that key's "\t<key>: <value>" line), the settings no
// line named, and the footer, each line ended by CR LF. Keys are found character-wise in `codePage`.
// `changed` tells whether a setting line was replaced or added.
std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed);
std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed, SeenRows& seen);

// The same text, handed to `out` in pieces rather than gathered; gives the rows that lines named.
SeenRows ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed, writes::TextSink& out);

}  // namespace qent

#endif
