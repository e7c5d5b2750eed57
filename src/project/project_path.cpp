#include <optional>
#include <string>
#include <string_view>

#include "api/engine.h"
#include "platform/platform.h"
#include "project/tool_layout.h"
#include "text/text.h"

namespace qent::engine {

std::optional<std::string> ProjectPathOf(const std::string& configuration, const std::string& path) {
    const std::string marker = layout::ConfigurationMarker(configuration);
    // Character by character, so that a backslash that is the second byte of a double-byte
    // character never starts the marker.
    const size_t at = text::FindCharacterwise(path, marker, platform::AnsiCodePage());
    if (at == std::string_view::npos) return std::nullopt;
    return path.substr(0, at);
}

}  // namespace qent::engine
