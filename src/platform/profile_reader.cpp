/*
 * Looks up a value or lists the key names of one section in INI text that is already in memory.
 * ReadProfileString has SectionEntries gather the section's lines as entries, then picks a value
 * or the names and copies the result into the caller's buffer. The entries are views into the file
 * text, so nothing is copied before that last step and the text must stay alive until then.
 * Section and key names are compared without regard to ASCII case.
 */
#include "platform/profile_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "text/text.h"

namespace qent::platform {

namespace {

constexpr std::string_view kBlanks = "\t\n\v\f\r\x1a ";

// Text of blanks alone gives an empty view; the early return keeps npos out of the arithmetic
// below it.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Only ASCII letters are folded, whatever the locale; bytes from 0x80 up must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[k]) != fold(b[k])) return false;
    }
    return true;
}

// `hasValue` tells `key=`, whose value is empty but present, from a bare `key`, which is neither
// listed nor found.
struct Entry {
    std::string_view name;
    std::string_view value;
    bool hasValue;
};

// The entries of the first section called `section`; false when there is none.
bool SectionEntries(std::string_view fileText, std::string_view section, std::vector<Entry>& entries) {
    text::Tokenizer lines(fileText, "\r\n");
    bool found = false;
    bool inside = false;
    std::string_view raw;
    while (lines.Next(raw)) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        // The name runs to the last bracket, so `[a]b]` names the section `a]b`, and what follows
        // that bracket is ignored. A line that opens a bracket without closing it counts as an
        // ordinary line.
        if (line[0] == '[' && line.find(']') != std::string_view::npos) {
            if (found) return true;  // a later section of the same name is never read
            inside = SameName(Trim(line.substr(1, line.rfind(']') - 1)), section);
            found = inside;
            continue;
        }
        if (!inside) continue;
        // The first equals sign splits the line: `a=b=c` gives the name `a` and the value `b=c`.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            entries.push_back({line, {}, false});
        else
            entries.push_back({Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), true});
    }
    return found;
}

// Takes off one pair of equal quotes. The size test keeps a value that is a single quote character
// from counting as its own pair.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Copies at most `room` bytes of `text`, never splitting a double-byte character.
size_t CopyWhole(std::string_view text, char* out, size_t room, unsigned codePage) {
    if (text.size() <= room) {
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    size_t length = 0;
    while (length < room) {
        // With room for 3 bytes and text of double-byte characters, the second step would reach 4,
        // so only 2 bytes are copied.
        const size_t step = text::IsLeadByte(codePage, static_cast<unsigned char>(text[length])) ? 2 : 1;
        if (length + step > room) break;
        length += step;
    }
    std::memcpy(out, text.data(), length);
    return length;
}

// `size` must be at least 1, or `size - 1` would wrap; ReadProfileString turns 0 away first.
uint32_t CopyValue(std::string_view value, char* buffer, uint32_t size, unsigned codePage) {
    const size_t length = CopyWhole(value, buffer, size - 1, codePage);
    buffer[length] = '\0';
    return static_cast<uint32_t>(length);
}

// Names that fit are laid end to end: `ab` and `c` give a, b, 0, c, 0 and the final 0, and the
// result is 5.
uint32_t CopyNames(const std::vector<std::string_view>& names, char* buffer, uint32_t size, unsigned codePage) {
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t used = 0;
    for (std::string_view name : names) {
        // Each name needs its terminator, and the list its final one.
        if (used + name.size() + 2 > size) {
            const size_t length = CopyWhole(name, buffer + used, size - 2 - used, codePage);
            buffer[used + length] = '\0';
            buffer[used + length + 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return static_cast<uint32_t>(used);
}

}  // namespace

uint32_t ReadProfileString(std::string_view fileText, bool fileExists, const char* section, const char* key,
                           const char* defaultValue, char* buffer, uint32_t size, unsigned codePage) {
    if (buffer == nullptr || size == 0) return 0;
    const std::string_view fallback = Trim(defaultValue != nullptr ? defaultValue : "");
    // With a UTF-8 byte order mark left in place, a section header on the first line would not
    // start with its bracket and would be missed.
    if (fileText.substr(0, 3) == "\xEF\xBB\xBF") fileText.remove_prefix(3);
    std::vector<Entry> entries;
    // Without the file or the section, a request for names gets an empty list and any other
    // request gets the default. A null section always gets the default.
    if (!fileExists || section == nullptr || !SectionEntries(fileText, section, entries))
        return key == nullptr && section != nullptr ? CopyNames({}, buffer, size, codePage)
                                                    : CopyValue(fallback, buffer, size, codePage);
    if (key == nullptr) {
        std::vector<std::string_view> names;
        for (const Entry& entry : entries)
            if (entry.hasValue) names.push_back(entry.name);
        return CopyNames(names, buffer, size, codePage);
    }
    // The first of several equal keys wins: after `k=1`, a later `K=2` is not reached. Quotes come
    // off values from the file, but not off the default.
    for (const Entry& entry : entries)
        if (entry.hasValue && SameName(entry.name, Trim(key))) return CopyValue(Unquoted(entry.value), buffer, size, codePage);
    return CopyValue(fallback, buffer, size, codePage);
}

}  // namespace qent::platform
