// The unified diff of two texts, as `diff -u` writes it, for `--check --diff`.
#ifndef QENT_CLI_UNIFIED_DIFF_H
#define QENT_CLI_UNIFIED_DIFF_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qent::cli {

// `--- <beforeLabel>` and `+++ <afterLabel>` (a label that holds a space ends with a tab, as git
// writes it, so that GNU patch reads it whole), then hunks with `context` lines of context around
// each change. Each line keeps its bytes and its own line end (CR LF or LF), so that `git apply`
// makes the new text byte for byte; a last line without one is followed by "\ No newline at end
// of file".
// Empty when the texts are equal. The edit is a shortest one unless the texts differ in very
// many lines; then the differing middle is shown as removed and added whole.
std::string UnifiedDiff(std::string_view before, std::string_view after, const std::string& beforeLabel,
                        const std::string& afterLabel, size_t context = 3);

}  // namespace qent::cli

#endif
