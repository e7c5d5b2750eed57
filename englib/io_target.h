// The I/O target definition of a resource settings file.
#ifndef QENT_ENGLIB_IO_TARGET_H
#define QENT_ENGLIB_IO_TARGET_H

#include <optional>
#include <string_view>

namespace qent::englib {

// The target of the first line whose first field (fields cut at tab, blank and colon) is
// `IO_TARGET` and that has a second field: the rest of the line from that second field on, without
// a final CR. Nothing when no line defines one. The result points into `text`.
std::optional<std::string_view> FindIoTarget(std::string_view text);

}  // namespace qent::englib

#endif
