#include "text/store_text.h"

#include "text/text.h"

namespace qent::text {

namespace {

char FoldAscii(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// A trail byte of a double-byte character may look like an ASCII letter; folding it would make
// two different characters equal.
bool EqualNames(std::string_view a, std::string_view b, unsigned codePage) {
    if (a.size() != b.size()) return false;
    for (size_t at = 0; at < a.size(); ++at) {
        if (IsLeadByte(codePage, static_cast<unsigned char>(a[at])) && at + 1 < a.size()) {
            if (a[at] != b[at] || a[at + 1] != b[at + 1]) return false;
            ++at;
        } else if (FoldAscii(a[at]) != FoldAscii(b[at])) {
            return false;
        }
    }
    return true;
}

// The offset of the last `]` that is a character of its own, not the trail byte of one.
size_t LastClosingBracket(std::string_view line, unsigned codePage) {
    size_t found = std::string_view::npos;
    for (size_t at = 0; at < line.size(); ++at) {
        if (IsLeadByte(codePage, static_cast<unsigned char>(line[at])))
            ++at;
        else if (line[at] == ']')
            found = at;
    }
    return found;
}

}  // namespace

std::optional<std::string> FindStoreValue(std::string_view text, std::string_view subKey, std::string_view name,
                                          unsigned codePage) {
    LineReader lines(text);
    bool inSection = false;
    std::string_view line;
    while (lines.Next(line)) {
        // The reader already took the CR of a CR LF line end; only a last line without a line feed
        // still holds the final CR to be dropped.
        const bool lastLine = line.data() + line.size() == text.data() + text.size();
        if (lastLine && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            const size_t close = LastClosingBracket(line, codePage);
            if (close != std::string_view::npos) {
                inSection = EqualNames(line.substr(1, close - 1), subKey, codePage);
                continue;
            }
        }
        if (!inSection) continue;
        // '=' is never the trail byte of a double-byte character.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (EqualNames(line.substr(0, equals), name, codePage)) return std::string(line.substr(equals + 1));
    }
    return std::nullopt;
}

}  // namespace qent::text
