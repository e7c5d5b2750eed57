// The nearest known option to a mistyped one, for a usage error that says what was meant.
#ifndef QENT_CLI_OPTION_SUGGESTION_H
#define QENT_CLI_OPTION_SUGGESTION_H

#include <optional>
#include <string>
#include <vector>

namespace qent::cli {

// The known option (each "--name") within a few edits of `typed`; nothing when none is near.
std::optional<std::string> NearestOption(const std::string& typed, const std::vector<std::string>& known);

}  // namespace qent::cli

#endif
