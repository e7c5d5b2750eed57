#include "settings/resource_defaults.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// The row's setting line. Keys and values never change, so each line is made once.
std::string_view SettingLine(size_t row) {
    static const std::array<std::string, kResourceDefaultRows> lines = [] {
        std::array<std::string, kResourceDefaultRows> made;
        for (size_t k = 0; k < kResourceDefaultRows; ++k)
            made[k] = text::Format("\t%s: %s", ResourceDefaultTable[k].key, ResourceDefaultTable[k].value);
        return made;
    }();
    return lines[row];
}

void AppendLine(TextSink& out, std::string_view line) {
    out.Append(line);
    out.Append(kLineEnd);
}

class StringSink : public TextSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void Append(std::string_view piece) override { text_.append(piece); }

private:
    std::string& text_;
};

// How often each byte value occurs in the text, from a sample spread over all of it; nothing is
// counted in a short text, where the choice of the byte to look for saves nothing.
using ByteCounts = std::array<uint32_t, 256>;

ByteCounts SampleBytes(std::string_view text) {
    ByteCounts counts{};
    if (text.size() < 4096) return counts;
    const size_t stride = text.size() / 65536 + 1;
    for (size_t at = 0; at < text.size(); at += stride) ++counts[static_cast<unsigned char>(text[at])];
    return counts;
}

// The byte-wise hits of one key through the whole text, in order. Each hit is looked for by the
// key's byte that is rarest in the text, so that the bytes of the many lines that name no key
// cost a fast scan and nothing more.
class KeyHits {
public:
    KeyHits(std::string_view text, std::string_view key, const ByteCounts& counts) : text_(text), key_(key) {
        for (size_t k = 1; k < key.size(); ++k)
            if (counts[static_cast<unsigned char>(key[k])] < counts[static_cast<unsigned char>(key[anchor_])])
                anchor_ = k;
        next_ = Find(0);
    }

    // The first hit that starts at `from` or later; npos when there is none.
    size_t From(size_t from) {
        if (next_ < from) next_ = Find(from);
        return next_;
    }

private:
    size_t Find(size_t from) const {
        const char anchor = key_[anchor_];
        for (size_t at = from + anchor_; at < text_.size();) {
            const void* found = std::memchr(text_.data() + at, anchor, text_.size() - at);
            if (found == nullptr) break;
            const size_t start = static_cast<size_t>(static_cast<const char*>(found) - text_.data()) - anchor_;
            if (text_.substr(start, key_.size()) == key_) return start;
            at = start + anchor_ + 1;
        }
        return std::string_view::npos;
    }

    std::string_view text_;
    std::string_view key_;
    size_t anchor_ = 0;
    size_t next_ = 0;
};

// One line of the old file as it goes to the new one, by the rules of the rewrite.
void ForceLine(std::string_view line, unsigned codePage, TextSink& out, bool& changed) {
    // The old header and footer, and anything that looks like them, give way to the new ones.
    if (text::FindCharacterwise(line, kHeader, codePage) != std::string_view::npos) return;
    std::string_view setting;
    bool replaced = false;
    for (size_t k = 0; k < kResourceDefaultRows; ++k) {
        ResourceDefaultRow& row = ResourceDefaultTable[k];
        if (text::FindCharacterwise(line, row.key, codePage) == std::string_view::npos) continue;
        row.seen = 1;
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

}  // namespace

std::string ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed) {
    std::string text;
    text.reserve(oldText.size() + 256);
    StringSink out(text);
    ForceResourceDefaults(oldText, codePage, changed, out);
    return text;
}

void ForceResourceDefaults(std::string_view oldText, unsigned codePage, bool& changed, TextSink& out) {
    changed = false;
    for (ResourceDefaultRow& row : ResourceDefaultTable) row.seen = 0;

    AppendLine(out, kHeader);

    // A line with no byte-wise hit of the header or of any key has no character-wise one either:
    // it goes to the new file as it is. Runs of such lines that end in CR LF already are copied
    // whole; every other line takes the rules one by one.
    const ByteCounts counts = SampleBytes(oldText);
    const auto hitsOf = [&](size_t k) { return KeyHits(oldText, ResourceDefaultTable[k].key, counts); };
    static_assert(kResourceDefaultRows == 6, "a KeyHits for the header and one for each row");
    std::array<KeyHits, kResourceDefaultRows + 1> keys = {
        KeyHits(oldText, kHeader, counts), hitsOf(0), hitsOf(1), hitsOf(2), hitsOf(3), hitsOf(4), hitsOf(5)};
    size_t nextHit = 0;  // where the nearest hit of any of them starts
    const auto nearestHit = [&](size_t from) {
        size_t nearest = std::string_view::npos;
        for (KeyHits& key : keys) nearest = std::min(nearest, key.From(from));
        return nearest;
    };
    nextHit = nearestHit(0);

    size_t runStart = 0;
    for (size_t start = 0; start < oldText.size();) {
        const void* feed = std::memchr(oldText.data() + start, '\n', oldText.size() - start);
        const size_t lineFeed =
            feed == nullptr ? oldText.size() : static_cast<size_t>(static_cast<const char*>(feed) - oldText.data());
        const bool crLf = feed != nullptr && lineFeed > start && oldText[lineFeed - 1] == '\r';
        const size_t contentEnd = crLf ? lineFeed - 1 : lineFeed;
        const size_t next = feed == nullptr ? oldText.size() : lineFeed + 1;
        if (nextHit >= contentEnd && crLf) {
            start = next;
            continue;
        }
        if (start > runStart) out.Append(oldText.substr(runStart, start - runStart));
        const std::string_view line = oldText.substr(start, contentEnd - start);
        if (nextHit >= contentEnd) {
            AppendLine(out, line);
        } else {
            ForceLine(line, codePage, out, changed);
            nextHit = nearestHit(next);
        }
        runStart = start = next;
    }
    if (runStart < oldText.size()) out.Append(oldText.substr(runStart));

    for (size_t k = 0; k < kResourceDefaultRows; ++k) {
        if (ResourceDefaultTable[k].seen != 0) continue;
        AppendLine(out, SettingLine(k));
        changed = true;
    }
    AppendLine(out, kFooter);
}

namespace {

// Writes the new text to the held file's replacement, but only from the first piece that differs
// from the old text: a file that already reads as it would be written gets no new file at all.
// Small pieces are gathered so that each write to the disk is of a useful size.
class ReplacementSink : public TextSink {
public:
    ReplacementSink(platform::HeldFile& file, std::string_view oldText) : file_(file), old_(oldText) {}

    void Append(std::string_view piece) override {
        if (!differs_) {
            if (old_.substr(written_, piece.size()) == piece) {
                written_ += piece.size();
                return;
            }
            if (!Begin()) return;
        }
        Put(piece);
    }

    // Puts the new file in place; true also when there was nothing to write.
    bool Finish() {
        if (!differs_ && written_ == old_.size()) return true;
        if (!differs_ && !Begin()) return false;
        return !failed_ && Send() && file_.CommitReplace();
    }

private:
    static constexpr size_t kGathered = 64 * 1024;

    bool Begin() {
        differs_ = true;
        failed_ = !file_.BeginReplace();
        Put(old_.substr(0, written_));
        return !failed_;
    }

    void Put(std::string_view piece) {
        if (failed_) return;
        if (gathered_.size() + piece.size() > kGathered && !Send()) return;
        if (piece.size() >= kGathered)
            failed_ = !file_.Write(piece);
        else
            gathered_.append(piece);
    }

    bool Send() {
        if (!gathered_.empty()) failed_ = failed_ || !file_.Write(gathered_);
        gathered_.clear();
        return !failed_;
    }

    platform::HeldFile& file_;
    std::string_view old_;
    size_t written_ = 0;  // how much of the new text, while it equals the old, has gone by
    bool differs_ = false;
    bool failed_ = false;
    std::string gathered_;
};

int32_t SetResourceDefault(const std::string& path) {
    std::optional<platform::HeldFile> file = platform::HeldFile::Open(path);
    if (!file) return -1;
    std::string oldBytes;
    if (!file->ReadAll(oldBytes)) return -1;
    // Any difference is written, also one that is no change of a setting (line ends, a header).
    ReplacementSink newFile(*file, oldBytes);
    bool changed = false;
    ForceResourceDefaults(oldBytes, platform::AnsiCodePage(), changed, newFile);
    if (!newFile.Finish()) return -1;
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
