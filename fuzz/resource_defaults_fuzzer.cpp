// The text rewrite of a resource settings file.
//
// Input: one byte that picks the ANSI code page, then the old file.
// Properties: the new text starts with the header and ends with the footer, every line ends in
// CR LF, it holds every setting line; each old line without "RESOURCE" is still there in its place,
// unchanged unless it names a key, and then as the setting line of the first key (in table order)
// it names; the settings that no line has become follow in table order; `changed` is true exactly when the text differs
// from the old lines; rewriting the new text again changes nothing; the text grows at most linearly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "settings/resource_defaults.h"
#include "text/text.h"

namespace {

using qent::ResourceDefaultTable;
using qent::text::FindCharacterwise;

constexpr std::string_view kHeader = "RESOURCE";
constexpr std::string_view kFooter = "END_RESOURCE";
constexpr unsigned kCodePages[] = {1252, 932, 65001, 936};
constexpr size_t kLongestSettingLine = 26;  // "\tUSE_RESERVE: MARKED_POUS" and its line end

std::string SettingLine(const qent::ResourceDefaultRow& row) {
    return std::string("\t") + row.key + ": " + row.value;
}

bool Names(std::string_view line, const qent::ResourceDefaultRow& row, unsigned codePage) {
    return FindCharacterwise(line, row.key, codePage) != std::string_view::npos;
}

// The setting line of the first row, in table order, whose key the line names; empty when none.
std::string FirstNamedSetting(std::string_view line, unsigned codePage) {
    for (const auto& row : ResourceDefaultTable)
        if (Names(line, row, codePage)) return SettingLine(row);
    return std::string();
}

// The written text cut at its CR LF line ends; false when a line feed stands without its CR.
bool SplitWritten(std::string_view text, std::vector<std::string_view>& lines) {
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        if (at == 0 || text[at - 1] != '\r') return false;
        lines.push_back(text.substr(start, at - 1 - start));
        start = at + 1;
    }
    return start == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned codePage = kCodePages[data[0] % 4];
    const std::string_view old(reinterpret_cast<const char*>(data + 1), size - 1);

    bool changed = false;
    const std::string written = qent::ForceResourceDefaults(old, codePage, changed);

    std::vector<std::string_view> lines;
    QENT_FUZZ_CHECK(SplitWritten(written, lines));
    QENT_FUZZ_CHECK(lines.front() == kHeader);
    QENT_FUZZ_CHECK(lines.back() == kFooter);

    std::vector<std::string_view> kept;  // the old lines that stay, in their order
    qent::text::LineReader reader(old);
    std::string_view line;
    size_t oldLines = 0;
    while (reader.Next(line)) {
        ++oldLines;
        if (FindCharacterwise(line, kHeader, codePage) == std::string_view::npos) kept.push_back(line);
    }
    QENT_FUZZ_CHECK(lines.size() >= kept.size() + 2);
    QENT_FUZZ_CHECK(written.size() <=
                    old.size() + (oldLines + qent::kResourceDefaultRows) * (kLongestSettingLine + 2) + 32);

    bool differs = false;
    for (size_t k = 0; k < kept.size(); ++k) {
        const std::string_view now = lines[1 + k];
        if (now == kept[k]) continue;
        differs = true;
        QENT_FUZZ_CHECK(now == FirstNamedSetting(kept[k], codePage));
    }
    // After the kept lines: the setting line of each row that none of them has become, in table order.
    size_t next = 1 + kept.size();
    for (const auto& row : ResourceDefaultTable) {
        bool named = false;
        for (size_t k = 0; k < kept.size(); ++k) named = named || lines[1 + k] == SettingLine(row);
        if (named) continue;
        QENT_FUZZ_CHECK(next < lines.size() - 1 && lines[next] == SettingLine(row));
        ++next;
        differs = true;
    }
    QENT_FUZZ_CHECK(next == lines.size() - 1);
    QENT_FUZZ_CHECK(changed == differs);
    for (const auto& row : ResourceDefaultTable) {
        bool present = false;
        for (size_t k = 1; k + 1 < lines.size(); ++k) present = present || lines[k] == SettingLine(row);
        QENT_FUZZ_CHECK(present);
    }

    bool changedAgain = true;
    qent::SeenRows seen{};
    const std::string again = qent::ForceResourceDefaults(written, codePage, changedAgain, seen);
    QENT_FUZZ_CHECK(!changedAgain);
    QENT_FUZZ_CHECK(again == written);
    for (const bool rowSeen : seen) QENT_FUZZ_CHECK(rowSeen);
    return 0;
}
