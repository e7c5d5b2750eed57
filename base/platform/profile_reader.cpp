#include "platform/profile_reader.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix_codepage.h"

namespace qent::platform {

namespace {

using Text = std::u16string;
using TextView = std::u16string_view;

bool IsBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

TextView TrimStart(TextView text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

TextView TrimEnd(TextView text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

TextView Trim(TextView text) {
    return TrimEnd(TrimStart(text));
}

// As a C string would hold it: up to the first zero.
Text AsCString(TextView text) {
    return Text(text.substr(0, text.find(u'\0')));
}

// Names compare with ASCII letters folded only, as Wine's reader does.
bool SameName(TextView a, TextView b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    for (size_t k = 0; k < a.size(); ++k)
        if (fold(a[k]) != fold(b[k])) return false;
    return true;
}

using Key = ProfileKey;
using Section = ProfileSection;

// The file as UTF-16: a byte-order mark says UTF-8 or UTF-16, anything else is in the ANSI code page.
Text DecodeFile(std::string_view bytes, unsigned codePage) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return DecodeCodePage(65001, bytes.substr(3));
    const bool little = bytes.substr(0, 2) == "\xFF\xFE";
    if (little || bytes.substr(0, 2) == "\xFE\xFF") {
        Text text;
        for (size_t at = 2; at + 1 < bytes.size(); at += 2) {
            const auto first = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            text += static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
        }
        return text;
    }
    return DecodeCodePage(codePage, bytes);
}

std::vector<Section> ParseSections(std::string_view bytes, unsigned codePage) {
    std::vector<Section> sections;
    if (bytes.empty()) return sections;
    const Text text = DecodeFile(bytes, codePage);
    sections.emplace_back();
    size_t next = 0;
    while (next < text.size()) {
        const size_t start = next;
        while (next < text.size() && text[next] != u'\n' && text[next] != u'\r') ++next;
        const TextView line = Trim(TextView(text).substr(start, next - start));
        while (next < text.size() && (text[next] == u'\n' || text[next] == u'\r')) ++next;
        if (line.empty()) continue;
        if (line.front() == u'[') {
            const size_t close = line.rfind(u']');
            if (close != TextView::npos) {
                sections.push_back({AsCString(Trim(line.substr(1, close - 1))), {}});
                continue;
            }
            // Without a closing bracket the line is read as a key line.
        }
        Key key;
        const size_t equals = line.find(u'=');
        if (equals == TextView::npos) {
            key.name = AsCString(line);
        } else {
            key.name = AsCString(TrimEnd(line.substr(0, equals)));
            key.value = AsCString(TrimStart(line.substr(equals + 1)));
        }
        // Of several lines in a row that start with '=', only the first is kept.
        std::vector<Key>& keys = sections.back().keys;
        if (!key.name.empty() || keys.empty() || !keys.back().name.empty()) keys.push_back(std::move(key));
    }
    return sections;
}

// What the wide API leaves in a buffer of `size` units: the text, and the count it returns.
struct WideResult {
    Text text;
    size_t count;
};

// lstrcpyn: at most `size` - 1 units.
Text CopyAtMost(TextView text, size_t size) {
    return Text(text.substr(0, size - 1));
}

// A value or default into `size` units. One pair of matching quotes is removed, but only the
// closing one is looked for after the cut: when the cut falls just before it, the last unit that
// fits is the one removed instead, as the real function does.
Text CopyEntry(TextView value, size_t size) {
    const bool quoted =
        value.size() > 1 && (value.front() == u'\'' || value.front() == u'"') && value.back() == value.front();
    if (quoted) value.remove_prefix(1);
    Text copy = CopyAtMost(value, size);
    if (quoted && size >= value.size() && !copy.empty()) copy.pop_back();
    return copy;
}

const Section* FindSection(const std::vector<Section>& sections, TextView name) {
    for (const Section& section : sections)
        if (SameName(section.name, name)) return &section;
    return nullptr;
}

// Names ended by a zero each, as long as there is room: a name that does not fit is cut and the
// count is then `size` - 2.
WideResult KeyNames(const std::vector<Section>& sections, TextView sectionName, size_t size) {
    const Section* section = FindSection(sections, sectionName);
    if (section == nullptr) return {Text(2, u'\0'), 0};
    Text out;
    size_t left = size;
    for (const Key& key : section->keys) {
        if (left <= 2) break;
        if (key.name.empty() && !key.value) continue;
        if (!key.name.empty() && key.name.front() == u';') continue;  // a comment line
        if (!key.value) continue;
        const Text name = CopyAtMost(key.name, left - 1);
        out += name;
        out += u'\0';
        left -= name.size() + 1;
        if (left < 2) break;
    }
    out += u'\0';
    return {out, left <= 1 ? size - 2 : size - left};
}

WideResult SectionNames(const std::vector<Section>& sections, size_t size) {
    if (size == 1) return {Text(1, u'\0'), 0};
    Text out;
    size_t left = size - 1;
    for (const Section& section : sections) {
        if (section.name.empty()) continue;
        if (section.name.size() + 1 >= left) {
            out += section.name.substr(0, left - 1);
            out += u'\0';
            out += u'\0';
            return {out, size - 2};
        }
        out += section.name;
        out += u'\0';
        left -= section.name.size() + 1;
    }
    out += u'\0';
    return {out, out.size() - 1};
}

// A default loses its trailing spaces, but never its first character.
TextView WithoutTrailingSpaces(TextView text) {
    while (text.size() > 1 && text.back() == u' ') text.remove_suffix(1);
    return text;
}

WideResult Lookup(const std::vector<Section>& sections, bool fileOpened, const Text* section, const Text* key,
                  const Text& fallback, size_t size) {
    if (section == nullptr) return SectionNames(sections, size);
    if (key == nullptr) {
        WideResult names = KeyNames(sections, *section, size);
        if (names.text.empty() || names.text[0] == u'\0') {
            names.text = CopyEntry(fallback, size);
            names.count = names.text.size();
        }
        return names;
    }
    const TextView wantedSection = Trim(*section);
    const TextView wantedKey = Trim(*key);
    const TextView value = WithoutTrailingSpaces(fallback);
    if (!fileOpened) {
        Text copy = CopyAtMost(value, size);
        return {copy, copy.size()};
    }
    if (const Section* found = FindSection(sections, wantedSection)) {
        for (const Key& entry : found->keys) {
            if (!SameName(entry.name, wantedKey)) continue;
            if (entry.value) {
                Text copy = CopyEntry(*entry.value, size);
                return {copy, copy.size()};
            }
            break;
        }
    }
    Text copy = CopyEntry(value, size);
    return {copy, copy.size()};
}

std::optional<Text> Decoded(const char* text, unsigned codePage) {
    if (text == nullptr) return std::nullopt;
    return AsCString(DecodeCodePage(codePage, text));
}

}  // namespace

ParsedProfile ParseProfile(std::string_view fileText, bool fileOpened, unsigned codePage) {
    ParsedProfile profile;
    profile.fileOpened = fileOpened;
    profile.codePage = codePage;
    if (fileOpened) profile.sections = ParseSections(fileText, codePage);
    return profile;
}

uint32_t ReadProfileString(std::string_view fileText, bool fileOpened, const char* section, const char* key,
                           const char* defaultValue, char* buffer, uint32_t size, unsigned codePage) {
    if (buffer == nullptr || size == 0) return 0;
    return ReadProfileString(ParseProfile(fileText, fileOpened, codePage), section, key, defaultValue, buffer, size);
}

uint32_t ReadProfileString(const ParsedProfile& profile, const char* section, const char* key, const char* defaultValue,
                           char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const unsigned codePage = profile.codePage;
    const std::vector<Section>& sections = profile.sections;
    const bool fileOpened = profile.fileOpened;
    const std::optional<Text> sectionText = Decoded(section, codePage);
    const std::optional<Text> keyText = Decoded(key, codePage);
    const Text fallback = Decoded(defaultValue, codePage).value_or(Text());
    const WideResult wide = Lookup(sections, fileOpened, sectionText ? &*sectionText : nullptr,
                                   keyText ? &*keyText : nullptr, fallback, size);

    // The narrow result takes whole characters only, into size - 1 bytes; when they do not all
    // fit, whatever did is kept and the result is size - 1, as under Wine.
    uint32_t written = 0;
    if (wide.count > 0) {
        std::string narrow;
        const bool whole =
            EncodeCodePage(codePage, TextView(wide.text).substr(0, wide.count), narrow, static_cast<size_t>(size) - 1);
        std::memcpy(buffer, narrow.data(), narrow.size());
        written = whole ? static_cast<uint32_t>(narrow.size()) : size - 1;
    }
    buffer[written] = '\0';
    return written;
}

}  // namespace qent::platform
