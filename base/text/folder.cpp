/*
 * Cuts a path before its last separator, keeping that separator only when it starts the path.
 */
#include "text/text.h"

namespace qent::text {

std::string_view FolderOf(std::string_view path, std::string_view separators) {
    const size_t separator = path.find_last_of(separators);
    if (separator == std::string_view::npos) return std::string_view();
    return path.substr(0, separator == 0 ? 1 : separator);
}

}  // namespace qent::text
