#include "io_target.h"

#include "text/text.h"

namespace qent::englib {

std::optional<std::string_view> FindIoTarget(std::string_view text) {
    // Tab, blank and colon are never the trail byte of a double-byte character.
    constexpr text::Separators kSeparators("\t :");
    text::LineReader lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        // The reader already took the CR of a CR LF line end; only a last line without a line feed
        // still holds the final CR to be dropped.
        const bool lastLine = line.data() + line.size() == text.data() + text.size();
        if (lastLine && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        text::Tokenizer fields(line, kSeparators);
        std::string_view key;
        std::string_view second;
        if (!fields.Next(key) || key != "IO_TARGET" || !fields.Next(second)) continue;
        // The tokenizer reads the line as a C string, so the target ends where the line's text does.
        std::string_view target = line.substr(static_cast<size_t>(second.data() - line.data()));
        return target.substr(0, target.find('\0'));
    }
    return std::nullopt;
}

}  // namespace qent::englib
