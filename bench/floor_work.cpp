/*
 * Runs three tests over texts held in memory, each a loop that takes one line at a time. The
 * interval and target tests cut a line into fields and return at the first line that decides them.
 * ForceSettings instead reads to the end: NeedlesIn gives it a bit mask of the keys in a line, the
 * mask decides whether the line is dropped, kept or replaced, and NewBytes stores or compares the
 * outcome. The constant tables tie these steps together through their shared row order.
 */
#include "floor_work.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/text.h"

namespace qent::bench {

namespace {

constexpr text::Separators kTaskSeparators(" ,():=;\r\n");
// The unit letters are separators too, so "T#15ms" leaves the single piece "15".
constexpr text::Separators kIntervalSeparators("T#ms,\r\n");
constexpr text::Separators kTargetSeparators("\t :");

// The decimal number at the start of the piece, as the C runtime's text-to-integer conversion
// reads it, held to 32 bits.
int32_t Number(std::string_view piece) {
    size_t at = 0;
    while (at < piece.size() && (piece[at] == ' ' || (piece[at] >= '\t' && piece[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) negative = piece[at++] == '-';
    int64_t number = 0;
    // Stopping at the first value above INT32_MAX keeps the 64-bit number from overflowing:
    // "9999999999" ends at 9999999999 and is returned as 2147483647. Without digits the result is
    // 0.
    for (; at < piece.size() && piece[at] >= '0' && piece[at] <= '9' && number <= INT32_MAX; ++at)
        number = number * 10 + (piece[at] - '0');
    if (negative) number = -number;
    return static_cast<int32_t>(number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : number);
}

// What a forced settings file is made of. Needle 0 is the header, needle k + 1 the key of row k.
constexpr std::string_view kHeader = "RESOURCE";
constexpr std::string_view kFooter = "END_RESOURCE";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kRows = 6;
constexpr std::array<std::string_view, kRows + 1> kNeedles = {
    kHeader, "BOOL8_OPTION", "INDEX_CHECK", "BOOT_PROJECT", "PROCESS_DATA", "CSV", "USE_RESERVE"};
constexpr std::array<std::string_view, kRows> kSettingLines = {"\tBOOL8_OPTION: YES", "\tINDEX_CHECK: NO",
                                                               "\tBOOT_PROJECT: NO",  "\tPROCESS_DATA: MARKED",
                                                               "\tCSV: MARKED",       "\tUSE_RESERVE: MARKED_POUS"};

// For each byte, the needles that begin with it, one bit each.
constexpr std::array<uint8_t, 256> NeedleStarts() {
    // BOOL8_OPTION and BOOT_PROJECT share a first letter, so the entry for 'B' is 2 + 8 = 10. A
    // byte has room for eight needles; a ninth would be lost.
    std::array<uint8_t, 256> starts{};
    for (size_t n = 0; n < kNeedles.size(); ++n)
        starts[static_cast<unsigned char>(kNeedles[n][0])] |= static_cast<uint8_t>(1u << n);
    return starts;
}
constexpr std::array<uint8_t, 256> kNeedleStarts = NeedleStarts();

// The needles that occur in the line, one bit each: one look at every byte, and a comparison where
// a needle can begin.
unsigned NeedlesIn(std::string_view line) {
    unsigned found = 0;
    for (size_t at = 0; at < line.size(); ++at) {
        unsigned starts = kNeedleStarts[static_cast<unsigned char>(line[at])];
        while (starts != 0) {
            const unsigned n = static_cast<unsigned>(__builtin_ctz(starts));
            starts &= starts - 1;
            const std::string_view needle = kNeedles[n];
            // The length test must come first, since it keeps both reads inside the line. Looking
            // at the second byte relies on needles of two bytes or more.
            if (line.size() - at >= needle.size() && line[at + 1] == needle[1] &&
                std::memcmp(line.data() + at, needle.data(), needle.size()) == 0)
                found |= 1u << n;
        }
    }
    return found;
}

// Where the new bytes go: made into a string, or compared with the old ones as they come.
class NewBytes {
public:
    // `made` must not be the string that oldText views, because it is cleared here while old_ is
    // still needed for Differs.
    NewBytes(std::string_view oldText, std::string* made) : old_(oldText), made_(made) {
        if (made_ != nullptr) {
            made_->clear();
            made_->reserve(oldText.size() + 256);
        }
    }
    void Line(std::string_view line) {
        Put(line);
        Put(kLineEnd);
    }
    // When comparing, the length test catches an old text that matches so far but has more bytes
    // at its end.
    bool Differs() const { return made_ != nullptr ? *made_ != old_ : differs_ || at_ != old_.size(); }

private:
    void Put(std::string_view piece) {
        if (made_ != nullptr) {
            made_->append(piece);
            return;
        }
        // The position is tested before compare, which throws when it starts beyond the end of the
        // old text.
        differs_ = differs_ || at_ > old_.size() || old_.compare(at_, piece.size(), piece) != 0;
        at_ += piece.size();
    }

    std::string_view old_;
    std::string* made_;
    size_t at_ = 0;
    bool differs_ = false;
};

}  // namespace

int TaskUnit(std::string_view processorType) {
    // Never zero, as IntervalBreaksUnit divides by the unit.
    return processorType == "QZR_B" ? 5 : 10;
}

bool IntervalBreaksUnit(std::string_view taskText, int unit) {
    text::LineReader lines(taskText, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    std::string_view line;
    while (lines.Next(line)) {
        text::Tokenizer fields(line, kTaskSeparators);
        std::string_view key;
        std::string_view value;
        if (!fields.Next(key)) continue;
        const bool type = key == "TYPE";
        if (!type && key != "INTERVAL") continue;
        fields.Next(value);
        if (type) {
            if (value != "CYCLIC") return false;
            continue;
        }
        std::string_view piece;
        // With unit 10, an interval of 15 leaves 5 and breaks the unit; with unit 5 it passes.
        if (text::Tokenizer(value, kIntervalSeparators).Next(piece) && Number(piece) % unit != 0) return true;
    }
    return false;
}

SettingsVerdict ForceSettings(std::string_view oldText, std::string* made) {
    SettingsVerdict verdict;
    NewBytes out(oldText, made);
    std::array<bool, kRows> seen{};
    out.Line(kHeader);
    text::LineReader lines(oldText);
    std::string_view line;
    while (lines.Next(line)) {
        const unsigned found = NeedlesIn(line);
        // Needle 0 also occurs inside END_RESOURCE, so one bit covers both lines.
        if ((found & 1u) != 0) continue;  // the old header and footer give way to the new ones
        std::string_view kept = line;
        for (size_t k = 0; k < kRows; ++k) {
            if ((found & (2u << k)) == 0) continue;
            seen[k] = true;
            if (line == kSettingLines[k]) continue;
            kept = kSettingLines[k];
            verdict.settingChanged = true;
            // Keys of later rows in a replaced line stay unseen, so their lines are added below
            // unless another line holds them.
            break;
        }
        out.Line(kept);
    }
    for (size_t k = 0; k < kRows; ++k) {
        if (seen[k]) continue;
        out.Line(kSettingLines[k]);
        verdict.settingChanged = true;
    }
    out.Line(kFooter);
    // Separate from settingChanged: a file that lacks only its header differs although no setting
    // changed.
    verdict.differs = out.Differs();
    return verdict;
}

bool DefinesIoTarget(std::string_view settingsText) {
    text::LineReader lines(settingsText);
    std::string_view line;
    while (lines.Next(line)) {
        text::Tokenizer fields(line, kTargetSeparators);
        std::string_view key;
        std::string_view target;
        // An IO_TARGET line without a second field doesn't end the search; a later line can still
        // supply one.
        if (fields.Next(key) && key == "IO_TARGET" && fields.Next(target)) return true;
    }
    return false;
}

}  // namespace qent::bench
