// The items of a hook argument string, as the host writes them: KEY="VALUE" or KEY=VALUE,
// separated by blanks.
#ifndef QENT_ENGLIB_HOOK_ARGUMENT_H
#define QENT_ENGLIB_HOOK_ARGUMENT_H

#include <string_view>

namespace qent::englib {

// The value of the first item whose key is `key` (whole, case-sensitive); empty when there is none
// or `key` is empty. A quoted value runs to the next double quote, or to the end of the text when
// none follows; an unquoted one to the next blank. A word without `=` is not an item and is passed
// over. The result points into `argument`.
std::string_view FindHookArgumentValue(std::string_view argument, std::string_view key);

}  // namespace qent::englib

#endif
