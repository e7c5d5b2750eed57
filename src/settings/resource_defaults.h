// The six settings that every selected resource's settings file must hold, and the rewrite of that
// file between its "RESOURCE" header and "END_RESOURCE" footer.
#ifndef QENT_SETTINGS_RESOURCE_DEFAULTS_H
#define QENT_SETTINGS_RESOURCE_DEFAULTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qent {

// One forced setting. `seen` is 1 once a line of the file being read named the key.
struct ResourceDefaultRow {
    const char* key;
    const char* value;
    int32_t seen;
};

constexpr size_t kResourceDefaultRows = 6;

// The forced settings in the order in which missing ones are added. Keys and values never change;
// the seen flags are module-wide and reset by every ForceResourceDefaults, so calls must not overlap.
extern ResourceDefaultRow ResourceDefaultTable[kResourceDefaultRows];

// The settings file text that `oldText` becomes: the header, every old line that does not contain
// "RESOURCE" (a line naming a key turned into that key's "\t<key>: <value>" line), the settings no
// line named, and the footer, each line ended by CR LF. Keys are found character-wise in `codePage`.
// `changed` tells whether a setting line was replaced or added.
std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed);

// QentSetResourceDefault, for the hook run, which tells why a file could not be worked on: a file
// too large to be held throws std::length_error and memory that runs short std::bad_alloc, both
// before anything is written. The export gives -1 for them.
int32_t SetResourceDefault(const char* resourceDir, const char* resourceName);
// Takes the text of the new file piece by piece, in order. A piece may point into the old text.
class TextSink {
public:
    virtual void Append(std::string_view piece) = 0;

protected:
    ~TextSink() = default;
};

// The same text, handed to `out` in pieces rather than gathered.
void ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed, TextSink& out);

}  // namespace qent

#endif
