// The text of a Linux settings-store file: INI-style sections named by registry sub-key paths,
// holding `Name=text` lines.
#ifndef QENT_TEXT_STORE_TEXT_H
#define QENT_TEXT_STORE_TEXT_H

#include <optional>
#include <string>
#include <string_view>

namespace qent::text {

// The text of value `name` in section `subKey` of a store file: everything after the first `=` of
// the line, without a final CR and untrimmed. Section and value names compare case-insensitively in
// ASCII letters only, as the registry compares them; a double-byte character of `codePage` (the
// ANSI code page the names are written in) must match byte for byte. A section line is `[` at the
// start of the line up to the line's last `]`. Nothing when no section of that name holds the
// value; the first line that does counts.
std::optional<std::string> FindStoreValue(std::string_view text, std::string_view subKey, std::string_view name,
                                          unsigned codePage);

}  // namespace qent::text

#endif
