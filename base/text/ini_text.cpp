#include "text/ini_text.h"

#include <optional>
#include <string>
#include <vector>

#include "text/text.h"

namespace qent::text {

namespace {

using Text = std::u16string;
using TextView = std::u16string_view;

bool IsBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

bool IsLineEnd(char16_t c) {
    return c == u'\n' || c == u'\r';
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

// Names compare with ASCII letters folded only, as Wine's reader does.
bool SameName(TextView a, TextView b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    for (size_t k = 0; k < a.size(); ++k)
        if (fold(a[k]) != fold(b[k])) return false;
    return true;
}

Text DecodeUtf16(std::string_view bytes, bool little) {
    Text text;
    text.reserve(bytes.size() / 2);
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        text += static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    return text;
}

// A key line: the name up to the first '=', the value after it; without '=' a name alone.
IniKey KeyOfLine(TextView line) {
    IniKey key;
    const size_t equals = line.find(u'=');
    if (equals == TextView::npos) {
        key.name = AsCString(line);
    } else {
        key.name = AsCString(TrimEnd(line.substr(0, equals)));
        key.value = AsCString(TrimStart(line.substr(equals + 1)));
    }
    return key;
}

void AddLine(std::vector<IniSection>& sections, TextView line) {
    if (line.empty()) return;
    if (line.front() == u'[') {
        const size_t close = line.rfind(u']');
        if (close != TextView::npos) {
            sections.push_back({AsCString(Trim(line.substr(1, close - 1))), {}});
            return;
        }
        // Without a closing bracket the line is read as a key line.
    }
    IniKey key = KeyOfLine(line);
    // Of several lines in a row that start with '=', only the first is kept.
    std::vector<IniKey>& keys = sections.back().keys;
    if (!key.name.empty() || keys.empty() || !keys.back().name.empty()) keys.push_back(std::move(key));
}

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

IniAnswer Whole(Text text) {
    const size_t count = text.size();
    return {std::move(text), count};
}

const IniSection* FindSection(const std::vector<IniSection>& sections, TextView name) {
    for (const IniSection& section : sections)
        if (SameName(section.name, name)) return &section;
    return nullptr;
}

bool IsListedKey(const IniKey& key) {
    // A line without '=' and a comment line are no keys.
    return key.value && !(!key.name.empty() && key.name.front() == u';');
}

// Names ended by a zero each, as long as there is room: a name that does not fit is cut and the
// count is then `size` - 2.
IniAnswer KeyNames(const std::vector<IniSection>& sections, TextView sectionName, size_t size) {
    const IniSection* section = FindSection(sections, sectionName);
    if (section == nullptr) return {Text(2, u'\0'), 0};
    Text out;
    size_t left = size;
    for (const IniKey& key : section->keys) {
        if (left <= 2) break;
        if (!IsListedKey(key)) continue;
        const Text name = CopyAtMost(key.name, left - 1);
        out += name;
        out += u'\0';
        left -= name.size() + 1;
        if (left < 2) break;
    }
    out += u'\0';
    return {out, left <= 1 ? size - 2 : size - left};
}

IniAnswer SectionNames(const std::vector<IniSection>& sections, size_t size) {
    if (size == 1) return {Text(1, u'\0'), 0};
    Text out;
    size_t left = size - 1;
    for (const IniSection& section : sections) {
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

IniAnswer KeyNamesOrDefault(const std::vector<IniSection>& sections, const IniQuestion& question) {
    IniAnswer names = KeyNames(sections, *question.section, question.size);
    if (names.text.empty() || names.text[0] == u'\0') return Whole(CopyEntry(question.fallback, question.size));
    return names;
}

IniAnswer ValueOrDefault(const std::vector<IniSection>& sections, const IniQuestion& question) {
    const TextView fallback = WithoutTrailingSpaces(question.fallback);
    if (!question.fileOpened) return Whole(CopyAtMost(fallback, question.size));
    if (const IniSection* found = FindSection(sections, Trim(*question.section))) {
        const TextView wantedKey = Trim(*question.key);
        for (const IniKey& entry : found->keys) {
            if (!SameName(entry.name, wantedKey)) continue;
            if (entry.value) return Whole(CopyEntry(*entry.value, question.size));
            break;
        }
    }
    return Whole(CopyEntry(fallback, question.size));
}

}  // namespace

std::optional<std::u16string> DecodeMarkedText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToUtf16(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), true);
    if (bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), false);
    return std::nullopt;
}

std::vector<IniSection> ParseIni(std::u16string_view text) {
    std::vector<IniSection> sections(1);
    size_t next = 0;
    while (next < text.size()) {
        const size_t start = next;
        while (next < text.size() && !IsLineEnd(text[next])) ++next;
        AddLine(sections, Trim(text.substr(start, next - start)));
        while (next < text.size() && IsLineEnd(text[next])) ++next;
    }
    return sections;
}

IniAnswer AnswerIni(const std::vector<IniSection>& sections, const IniQuestion& question) {
    if (question.section == nullptr) return SectionNames(sections, question.size);
    if (question.key == nullptr) return KeyNamesOrDefault(sections, question);
    return ValueOrDefault(sections, question);
}

std::u16string AsCString(std::u16string_view text) {
    return std::u16string(text.substr(0, text.find(u'\0')));
}

}  // namespace qent::text
