#include "settings/resource_defaults.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "text/text.h"

namespace qent {

const ResourceDefaultRow ResourceDefaultTable[kResourceDefaultRows] = {
    // clang-format off
    {"BOOL8_OPTION", "YES"},
    {"INDEX_CHECK",  "NO"},
    {"BOOT_PROJECT", "NO"},
    {"PROCESS_DATA", "MARKED"},
    {"CSV",          "MARKED"},
    {"USE_RESERVE",  "MARKED_POUS"},
    // clang-format on
};

namespace {

using writes::StringSink;
using writes::TextSink;

constexpr std::string_view kHeader = "RESOURCE";
constexpr std::string_view kFooter = "END_RESOURCE";
constexpr std::string_view kLineEnd = "\r\n";

// The rows' setting lines. Keys and values never change, so each line is made once.
const std::array<std::string, kResourceDefaultRows>& SettingLines() {
    static const std::array<std::string, kResourceDefaultRows> lines = [] {
        std::array<std::string, kResourceDefaultRows> made;
        for (size_t k = 0; k < kResourceDefaultRows; ++k)
            made[k] = text::Format("\t%s: %s", ResourceDefaultTable[k].key, ResourceDefaultTable[k].value);
        return made;
    }();
    return lines;
}

std::string_view SettingLine(size_t row) {
    return SettingLines()[row];
}

// The row whose setting line `line` is already, if any. Such a line needs no search: a setting
// line is ASCII, which every code page reads alike, and names its own key and neither the header
// nor another key, so the rules keep it as it is and count its row as seen.
std::optional<size_t> RowOfSettingLine(std::string_view line) {
    const auto& lines = SettingLines();
    for (size_t k = 0; k < kResourceDefaultRows; ++k)
        if (line == lines[k]) return k;
    return std::nullopt;
}

void AppendLine(TextSink& out, std::string_view line) {
    out.Append(line);
    out.Append(kLineEnd);
}

// How often each byte value occurs in the text, from a sample spread over all of it (every fourth
// byte of a short text). Even a short file's lines share the keys' common letters (a run of
// PARAMETER lines holds the first letters of four keys), so the count pays for itself there too.
using ByteCounts = std::array<uint32_t, 256>;

ByteCounts SampleBytes(std::string_view text) {
    ByteCounts counts{};
    const size_t stride = std::max<size_t>(4, text.size() / 65536 + 1);
    for (size_t at = 0; at < text.size(); at += stride) ++counts[static_cast<unsigned char>(text[at])];
    return counts;
}

// The places where the old text cannot go to the new file as it is, in order, found in one pass:
// a byte-wise hit of the header or of a key, and a line feed without a CR before it (every line
// of the new file ends in CR LF). Each key is looked for by its byte that is rarest in the text,
// so that the many lines that need nothing cost one look at each byte. A hit is told by where
// that byte lies, which is in the hit's line, since no key holds a line end.
class Departures {
public:
    static constexpr size_t kKeys = kResourceDefaultRows + 1;

    Departures(std::string_view text, const std::array<std::string_view, kKeys>& keys, const ByteCounts& counts)
        : text_(text), keys_(keys) {
        for (size_t k = 0; k < kKeys; ++k) {
            size_t anchor = 0;
            for (size_t at = 1; at < keys[k].size(); ++at)
                if (counts[static_cast<unsigned char>(keys[k][at])] <
                    counts[static_cast<unsigned char>(keys[k][anchor])])
                    anchor = at;
            anchors_[k] = anchor;
            wanted_[static_cast<unsigned char>(keys[k][anchor])] = 1;
        }
        wanted_['\n'] = 1;
    }

    // The first place at `from` or later, the start of a line; npos when there is none.
    // `isHit` tells a hit from a bare line feed.
    size_t Next(size_t from, bool& isHit) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
        for (size_t at = from; at < text_.size(); ++at) {
            // Eight bytes at a time while none of them is wanted (most of the text), then straight
            // to the wanted one.
            while (at + 8 <= text_.size() && !AnyWantedIn8(bytes + at)) at += 8;
            while (at < text_.size() && !wanted_[bytes[at]]) ++at;
            if (at == text_.size()) break;
            const unsigned char byte = bytes[at];
            if (byte == '\n') {
                if (at > from && bytes[at - 1] == '\r') continue;
                // A line feed at `from` ends an empty line, which gets its CR LF.
                isHit = false;
                return at;
            }
            for (size_t k = 0; k < kKeys; ++k) {
                if (static_cast<unsigned char>(keys_[k][anchors_[k]]) != byte || at < from + anchors_[k]) continue;
                if (text_.substr(at - anchors_[k], keys_[k].size()) == keys_[k]) {
                    isHit = true;
                    return at;
                }
            }
        }
        return std::string_view::npos;
    }

private:
    bool AnyWantedIn8(const unsigned char* bytes) const {
        return (wanted_[bytes[0]] | wanted_[bytes[1]] | wanted_[bytes[2]] | wanted_[bytes[3]] | wanted_[bytes[4]] |
                wanted_[bytes[5]] | wanted_[bytes[6]] | wanted_[bytes[7]]) != 0;
    }

    std::string_view text_;
    std::array<std::string_view, kKeys> keys_;
    std::array<size_t, kKeys> anchors_{};
    std::array<unsigned char, 256> wanted_{};  // 1 for a byte that is looked for
};

// One line of the old file as it goes to the new one, by the rules of the rewrite.
void ForceLine(std::string_view line, unsigned codePage, TextSink& out, bool& changed, SeenRows& seen) {
    if (const std::optional<size_t> row = RowOfSettingLine(line)) {
        seen[*row] = true;
        AppendLine(out, line);
        return;
    }
    // The old header and footer, and anything that looks like them, give way to the new ones.
    if (text::FindCharacterwise(line, kHeader, codePage) != std::string_view::npos) return;
    std::string_view setting;
    bool replaced = false;
    for (size_t k = 0; k < kResourceDefaultRows; ++k) {
        if (text::FindCharacterwise(line, ResourceDefaultTable[k].key, codePage) == std::string_view::npos) continue;
        seen[k] = true;
        setting = SettingLine(k);
        // A line that already is the setting leaves the later rows their chance.
        if (setting != line) {
            replaced = true;
            break;
        }
    }
    if (replaced) changed = true;
    AppendLine(out, replaced ? setting : line);
}

// The old lines between the header and the added settings: the text between two departures is
// handed on whole, and each line with one takes the rules. Gives where the text not yet handed on
// starts, always the start of a line.
size_t ForceDepartingLines(std::string_view oldText, unsigned codePage, TextSink& out, bool& changed, SeenRows& seen) {
    // A line with no byte-wise hit of the header or of any key has no character-wise one either:
    // it goes to the new file as it is, and when it ends in CR LF already, with its line end.
    std::array<std::string_view, Departures::kKeys> names = {kHeader};
    for (size_t k = 0; k < kResourceDefaultRows; ++k) names[k + 1] = ResourceDefaultTable[k].key;
    const Departures departures(oldText, names, SampleBytes(oldText));

    size_t start = 0;
    for (;;) {
        bool isHit = false;
        const size_t at = departures.Next(start, isHit);
        if (at == std::string_view::npos) return start;
        size_t lineStart = at;
        while (lineStart > start && oldText[lineStart - 1] != '\n') --lineStart;
        const size_t lineFeed = isHit ? oldText.find('\n', at) : at;
        const size_t end = lineFeed == std::string_view::npos ? oldText.size() : lineFeed;
        const size_t contentEnd =
            end > lineStart && lineFeed != std::string_view::npos && oldText[end - 1] == '\r' ? end - 1 : end;
        if (lineStart > start) out.Append(oldText.substr(start, lineStart - start));
        const std::string_view line = oldText.substr(lineStart, contentEnd - lineStart);
        if (isHit)
            ForceLine(line, codePage, out, changed, seen);
        else
            AppendLine(out, line);
        start = lineFeed == std::string_view::npos ? oldText.size() : lineFeed + 1;
    }
}

// What is left after the last departure ends in CR LF line by line, but for a last line with no
// line end at all.
void HandOnRest(std::string_view oldText, size_t start, TextSink& out) {
    if (start >= oldText.size()) return;
    size_t lastStart = oldText.size();
    if (oldText.back() != '\n')
        while (lastStart > start && oldText[lastStart - 1] != '\n') --lastStart;
    if (lastStart > start) out.Append(oldText.substr(start, lastStart - start));
    if (lastStart < oldText.size()) AppendLine(out, oldText.substr(lastStart));
}

}  // namespace

std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed) {
    SeenRows seen{};
    return ForceResourceDefaults(oldText, codePage, changed, seen);
}

std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed, SeenRows& seen) {
    std::string text;
    text.reserve(oldText.size() + 256);
    StringSink out(text);
    seen = ForceResourceDefaults(oldText, codePage, changed, out);
    return text;
}

SeenRows ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed, TextSink& out) {
    changed = false;
    SeenRows seen{};
    AppendLine(out, kHeader);
    HandOnRest(oldText, ForceDepartingLines(oldText, codePage, out, changed, seen), out);
    for (size_t k = 0; k < kResourceDefaultRows; ++k) {
        if (seen[k]) continue;
        AppendLine(out, SettingLine(k));
        changed = true;
    }
    AppendLine(out, kFooter);
    return seen;
}

}  // namespace qent
