#include "settings/resource_defaults.h"

#include <exception>
#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent {

ResourceDefaultRow ResourceDefaultTable[kResourceDefaultRows] = {
    // clang-format off
    {"BOOL8_OPTION", "YES",         0},
    {"INDEX_CHECK",  "NO",          0},
    {"BOOT_PROJECT", "NO",          0},
    {"PROCESS_DATA", "MARKED",      0},
    {"CSV",          "MARKED",      0},
    {"USE_RESERVE",  "MARKED_POUS", 0},
    // clang-format on
};

namespace {

constexpr std::string_view kHeader = "RESOURCE";
constexpr std::string_view kFooter = "END_RESOURCE";
constexpr std::string_view kLineEnd = "\r\n";

std::string SettingLine(const ResourceDefaultRow& row) {
    return text::Format("\t%s: %s", row.key, row.value);
}

void AppendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append(kLineEnd);
}

}  // namespace

std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed) {
    changed = false;
    for (ResourceDefaultRow& row : ResourceDefaultTable) row.seen = 0;

    std::string out;
    out.reserve(oldText.size() + 256);
    AppendLine(out, kHeader);

    text::LineReader lines(oldText);
    std::string_view line;
    while (lines.Next(line)) {
        // The old header and footer, and anything that looks like them, give way to the new ones.
        if (text::FindCharacterwise(line, kHeader, codePage) != std::string_view::npos) continue;
        std::string setting;
        bool replaced = false;
        for (ResourceDefaultRow& row : ResourceDefaultTable) {
            if (text::FindCharacterwise(line, row.key, codePage) == std::string_view::npos) continue;
            row.seen = 1;
            setting = SettingLine(row);
            // A line that already is the setting leaves the later rows their chance.
            if (setting != line) {
                replaced = true;
                break;
            }
        }
        if (replaced) changed = true;
        AppendLine(out, replaced ? std::string_view(setting) : line);
    }

    for (const ResourceDefaultRow& row : ResourceDefaultTable) {
        if (row.seen != 0) continue;
        AppendLine(out, SettingLine(row));
        changed = true;
    }
    AppendLine(out, kFooter);
    return out;
}

namespace {

int32_t SetResourceDefault(const std::string& path) {
    std::optional<platform::HeldFile> file = platform::HeldFile::Open(path);
    if (!file) return -1;
    std::string oldBytes;
    if (!file->ReadAll(oldBytes)) return -1;
    bool changed = false;
    const std::string newBytes = ForceResourceDefaults(oldBytes, platform::AnsiCodePage(), changed);
    // A file that already reads as it would be written is left as it is, time stamp and all. Any
    // other difference is written, also one that is no change of a setting (line ends, a header).
    if (newBytes != oldBytes && !file->Replace(newBytes)) return -1;
    return changed ? 1 : 0;
}

}  // namespace

}  // namespace qent

extern "C" QENT_EXPORT int32_t QENT_CDECL QentSetResourceDefault(const char* resourceDir, const char* resourceName) {
    if (resourceDir == nullptr || resourceName == nullptr) return -1;
    try {
        // Joined rather than formatted into a bounded message, so that a long path is never cut
        // into the name of another file.
        return qent::SetResourceDefault(std::string(resourceDir) + "\\" + resourceName + ".SET");
    } catch (const std::exception&) {
        // No memory for the old and the new text of a file this large: nothing has been written.
        return -1;
    }
}
