/*
 * Turns a UnitCache into line-based text and back again. CacheText writes a header line, then for
 * each entry one "entry" line followed by its file lines and its event lines, and closes with
 * "end". ParseUnitCache walks the same lines, cuts each into a leading word and a LineFields
 * reader, and attaches file and event lines to the entry read last. Fields carry no names, so
 * PutStamp, PutFinding and PutChange must list theirs in exactly the order in which ReadStamp,
 * ReadFinding and ReadChange take them. A fault in a line makes the whole parse return nothing
 * rather than a partial cache.
 */
#include "cache/unit_cache.h"

#include <limits>

namespace qent::cli {

namespace {

constexpr std::string_view kMagic = "qent-cache";
constexpr char kHex[] = "0123456789ABCDEF";

// A field of a line: every byte that could end it or the line, and '%' itself, as %XX; empty
// text as "%-", so that no field is ever empty.
void PutText(std::string& out, std::string_view text) {
    // The separator goes in front of the field, so a line starts with its bare word and ends
    // without a trailing space.
    out += ' ';
    if (text.empty()) {
        // '-' is no hex digit, so this mark cannot be mistaken for an escape; a text that really
        // is "%-" goes out as "%25-".
        out += "%-";
        return;
    }
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative: it would pass the <= 0x20
        // test and then index kHex below zero.
        const auto byte = static_cast<unsigned char>(c);
        // Newline and space fall under 0x20 and 0x20 itself, so "a b%" becomes "a%20b%25". Bytes
        // from 0x80 up pass unchanged, which leaves UTF-8 text as it is.
        if (byte <= 0x20 || byte == 0x7F || c == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

void PutNumber(std::string& out, long long value) {
    PutText(out, std::to_string(value));
}
void PutUnsigned(std::string& out, unsigned long long value) {
    PutText(out, std::to_string(value));
}

// One line cut into its fields, read in order; any fault makes the reader fail for good.
class LineFields {
public:
    explicit LineFields(std::string_view line) : line_(line) {}

    // Takes the next field and undoes PutText. Once a read has failed, later reads fail too, so a
    // caller may read a run of fields and check once before using any of them.
    std::optional<std::string> Text() {
        if (!ok_ || position_ >= line_.size()) return Fail();
        size_t end = line_.find(' ', position_);
        if (end == std::string_view::npos) end = line_.size();
        const std::string_view field = line_.substr(position_, end - position_);
        // Steps over the separator, or stops at the line's end. For "a b" the first read leaves
        // the position at 2 and the second at 3, the size, which is what AtEnd looks for.
        position_ = end == line_.size() ? end : end + 1;
        // Two spaces in a row end up here; an empty text would have been written as "%-".
        if (field.empty()) return Fail();
        if (field == "%-") return std::string();
        std::string text;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] != '%') {
                text += field[i];
                continue;
            }
            // An escape needs two more characters: in "a%2" the '%' is at 1 and 1 + 2 reaches the
            // size 3, so the field fails before anything past its end is read.
            if (i + 2 >= field.size()) return Fail();
            const int high = Digit(field[i + 1]), low = Digit(field[i + 2]);
            if (high < 0 || low < 0) return Fail();
            // For "%20" this gives 2 * 16 + 0 = 32, the space.
            text += static_cast<char>(high * 16 + low);
            i += 2;
        }
        return text;
    }

    // Reads a decimal number no greater than `most`, so a caller that passes the limit of its
    // target type can narrow the result without loss.
    std::optional<unsigned long long> Unsigned(
        unsigned long long most = std::numeric_limits<unsigned long long>::max()) {
        const std::optional<std::string> text = Text();
        // Empty text must be refused here, since the loop below would not run and would yield 0.
        // The largest 64-bit value has 20 digits, so longer text is refused even when it is only
        // padded with zeros.
        if (!text || text->empty() || text->size() > 20) return Fail<unsigned long long>();
        unsigned long long value = 0;
        for (const char c : *text) {
            if (c < '0' || c > '9') return Fail<unsigned long long>();
            const unsigned digit = static_cast<unsigned>(c - '0');
            // Tests before multiplying, so the value can neither pass `most` nor wrap. With `most`
            // 1, "1" passes as 0 > 0 is false, while for "10" the second digit finds 1 > (1 - 0) /
            // 10 = 0 and fails. The first test keeps `most - digit` from going below zero.
            if (digit > most || value > (most - digit) / 10) return Fail<unsigned long long>();
            value = value * 10 + digit;
        }
        return value;
    }

    std::optional<long long> Signed() {
        const std::optional<std::string> text = Text();
        if (!text || text->empty()) return Fail<long long>();
        const bool negative = (*text)[0] == '-';
        // Held in a named string because `digits` only views it; a view of a temporary would
        // dangle.
        const std::string magnitudeText = negative ? text->substr(1) : *text;
        LineFields digits(magnitudeText);
        // The magnitude is capped at the largest long long, so both the cast and the negation
        // below stay in range. A lone "-" leaves no digits and fails.
        const std::optional<unsigned long long> magnitude =
            digits.Unsigned(static_cast<unsigned long long>(std::numeric_limits<long long>::max()));
        if (!magnitude) return Fail<long long>();
        return negative ? -static_cast<long long>(*magnitude) : static_cast<long long>(*magnitude);
    }

    std::optional<bool> Flag() {
        const std::optional<unsigned long long> value = Unsigned(1);
        if (!value) return Fail<bool>();
        return *value == 1;
    }

    // True only when no read has failed and nothing is left over, so it covers Ok as well. Callers
    // use it after the last field of a line, and Ok where more fields follow.
    bool AtEnd() const { return ok_ && position_ == line_.size(); }
    bool Ok() const { return ok_; }

private:
    // Accepts only the upper-case digits that PutText writes, so "%2f" makes its field fail.
    static int Digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Marks the reader as failed and returns an empty optional of the caller's type; the default
    // serves Text.
    template <typename T = std::string>
    std::optional<T> Fail() {
        ok_ = false;
        return std::nullopt;
    }

    // A view, not a copy: the line's text must outlive the reader.
    std::string_view line_;
    size_t position_ = 0;
    bool ok_ = true;
};

// The first field tells the two forms apart: "missing" stands alone, "stamp" is followed by five
// numbers.
void PutStamp(std::string& out, const std::optional<engine::FileStamp>& stamp) {
    if (!stamp) {
        PutText(out, "missing");
        return;
    }
    PutText(out, "stamp");
    PutUnsigned(out, stamp->size);
    PutNumber(out, stamp->modified);
    PutNumber(out, stamp->changed);
    PutUnsigned(out, stamp->volume);
    PutUnsigned(out, stamp->index);
}

void PutFinding(std::string& out, const CachedEvent& event) {
    const engine::Finding& finding = event.finding;
    out += "finding";
    // Enumerators are stored by value, so renumbering them would change what an already written
    // line means.
    PutUnsigned(out, static_cast<unsigned>(finding.severity));
    PutUnsigned(out, static_cast<unsigned>(finding.rule));
    PutUnsigned(out, finding.toHost ? 1 : 0);
    PutNumber(out, finding.code);
    PutText(out, finding.text);
    // The flag keeps an absent format apart from an empty one, since both are written as the same
    // empty text in the next field.
    PutUnsigned(out, event.format ? 1 : 0);
    PutText(out, event.format.value_or(std::string()));
    PutUnsigned(out, finding.message.codePage);
    // The count goes before the text and code page pairs, because the reader needs it to know
    // where they stop.
    PutUnsigned(out, finding.message.argumentCount);
    for (size_t i = 0; i < finding.message.argumentCount; ++i) {
        PutText(out, finding.message.arguments[i].text);
        PutUnsigned(out, finding.message.arguments[i].codePage);
    }
    PutText(out, finding.configuration);
    PutText(out, finding.resource);
    PutText(out, finding.task);
    PutText(out, finding.file);
    PutNumber(out, finding.line);
    PutText(out, finding.lineContent);
    PutUnsigned(out, static_cast<unsigned>(finding.failure));
    PutUnsigned(out, event.hasResourceIndex ? 1 : 0);
    PutUnsigned(out, event.hasTaskIndex ? 1 : 0);
}

// The resource index flag comes in separately because it belongs to the event, not to the change;
// ReadChange puts it back there.
void PutChange(std::string& out, const engine::FileChange& change, bool hasResourceIndex) {
    out += "changed";
    PutText(out, change.path);
    PutUnsigned(out, change.existed ? 1 : 0);
    PutUnsigned(out, change.sizeBefore);
    PutUnsigned(out, change.sizeAfter);
    PutUnsigned(out, change.inPlace ? 1 : 0);
    PutText(out, change.configuration);
    PutText(out, change.resource);
    PutUnsigned(out, hasResourceIndex ? 1 : 0);
}

// An empty result has two meanings: with `ok` left as the caller set it, the file was missing;
// with `ok` false, the line is faulty. The caller must therefore set `ok` to true beforehand.
std::optional<engine::FileStamp> ReadStamp(LineFields& fields, bool& ok) {
    const std::optional<std::string> kind = fields.Text();
    if (kind == "missing") return std::nullopt;
    engine::FileStamp stamp;
    const auto size = fields.Unsigned();
    const auto modified = fields.Signed();
    const auto changed = fields.Signed();
    const auto volume = fields.Unsigned();
    const auto index = fields.Unsigned();
    // Has to be settled before the optionals are dereferenced below, since a failed field leaves
    // its optional empty.
    ok = kind == "stamp" && fields.Ok();
    if (!ok) return std::nullopt;
    stamp = {*size, *modified, *changed, *volume, *index};
    return stamp;
}

// Fills the event step by step, so on false it may be half filled and must be dropped, as
// ParseUnitCache does.
bool ReadFinding(LineFields& fields, CachedEvent& event) {
    engine::Finding& finding = event.finding;
    // The enumerator passed as a limit makes a greater stored value fail the field, so the later
    // cast cannot yield one above it.
    const auto severity = fields.Unsigned(static_cast<unsigned>(engine::Severity::kError));
    const auto rule = fields.Unsigned(static_cast<unsigned>(engine::Rule::kWouldChange));
    const auto toHost = fields.Flag();
    const auto code = fields.Signed();
    auto text = fields.Text();
    const auto hasFormat = fields.Flag();
    auto format = fields.Text();
    const auto codePage = fields.Unsigned(std::numeric_limits<unsigned>::max());
    // Bounds the count before it drives the loop that writes into the message's arguments.
    const auto count = fields.Unsigned(engine::Message::kMostArguments);
    if (!fields.Ok()) return false;
    finding.severity = static_cast<engine::Severity>(*severity);
    finding.rule = static_cast<engine::Rule>(*rule);
    finding.toHost = *toHost;
    // Signed accepts the whole long long range, so the narrower one is checked here: 3000000000
    // reads well but exceeds 2147483647 and is refused.
    if (*code < std::numeric_limits<int32_t>::min() || *code > std::numeric_limits<int32_t>::max()) return false;
    finding.code = static_cast<int32_t>(*code);
    finding.text = std::move(*text);
    // The format field is read even when the flag is 0, to keep the position right, and its text
    // is then ignored.
    if (*hasFormat) event.format = std::move(*format);
    finding.message.codePage = static_cast<unsigned>(*codePage);
    finding.message.argumentCount = static_cast<size_t>(*count);
    for (size_t i = 0; i < finding.message.argumentCount; ++i) {
        auto argument = fields.Text();
        const auto argumentPage = fields.Unsigned(std::numeric_limits<unsigned>::max());
        // Checked in each round, because the pair is dereferenced at once.
        if (!fields.Ok()) return false;
        finding.message.arguments[i] = {std::move(*argument), static_cast<unsigned>(*argumentPage)};
    }
    auto configuration = fields.Text();
    auto resource = fields.Text();
    auto task = fields.Text();
    auto file = fields.Text();
    const auto line = fields.Signed();
    auto lineContent = fields.Text();
    const auto failure = fields.Unsigned(static_cast<unsigned>(engine::WriteFailure::kOther));
    const auto hasResourceIndex = fields.Flag();
    const auto hasTaskIndex = fields.Flag();
    if (!fields.AtEnd()) return false;
    if (*line < 0 || *line > std::numeric_limits<int>::max()) return false;
    finding.configuration = std::move(*configuration);
    finding.resource = std::move(*resource);
    finding.task = std::move(*task);
    finding.file = std::move(*file);
    finding.line = static_cast<int>(*line);
    finding.lineContent = std::move(*lineContent);
    finding.failure = static_cast<engine::WriteFailure>(*failure);
    event.hasResourceIndex = *hasResourceIndex;
    event.hasTaskIndex = *hasTaskIndex;
    return true;
}

bool ReadChange(LineFields& fields, CachedEvent& event) {
    engine::FileChange& change = event.change;
    auto path = fields.Text();
    const auto existed = fields.Flag();
    // Capped at size_t's own limit, so the casts below lose nothing where size_t is narrower than
    // unsigned long long.
    const auto before = fields.Unsigned(std::numeric_limits<size_t>::max());
    const auto after = fields.Unsigned(std::numeric_limits<size_t>::max());
    const auto inPlace = fields.Flag();
    auto configuration = fields.Text();
    auto resource = fields.Text();
    const auto hasResourceIndex = fields.Flag();
    if (!fields.AtEnd()) return false;
    change.path = std::move(*path);
    change.existed = *existed;
    change.sizeBefore = static_cast<size_t>(*before);
    change.sizeAfter = static_cast<size_t>(*after);
    change.inPlace = *inPlace;
    change.configuration = std::move(*configuration);
    change.resource = std::move(*resource);
    event.hasResourceIndex = *hasResourceIndex;
    return true;
}

}  // namespace

std::string CacheText(const UnitCache& cache) {
    std::string out(kMagic);
    // The format number comes first, and the parser compares it before it looks at any entry.
    PutNumber(out, kUnitCacheFormat);
    PutText(out, cache.build);
    out += '\n';
    for (const CacheEntry& entry : cache.entries) {
        out += "entry";
        PutText(out, entry.key);
        PutText(out, entry.group);
        if (entry.writtenAt)
            PutNumber(out, *entry.writtenAt);
        else
            PutText(out, "this");
        out += '\n';
        // Files go before events, and the parser refuses a file line that follows an event of the
        // same entry.
        for (const CachedFile& file : entry.files) {
            out += "file";
            PutText(out, file.path);
            PutStamp(out, file.stamp);
            out += '\n';
        }
        for (const CachedEvent& event : entry.events) {
            switch (event.kind) {
                case CachedEvent::Kind::kFinding:
                    PutFinding(out, event);
                    break;
                case CachedEvent::Kind::kReached:
                    out += "reached";
                    PutText(out, event.task);
                    break;
                case CachedEvent::Kind::kChanged:
                    PutChange(out, event.change, event.hasResourceIndex);
                    break;
            }
            out += '\n';
        }
    }
    // A cache cut short anywhere lacks this line, and is no cache.
    out += "end\n";
    return out;
}

std::optional<UnitCache> ParseUnitCache(std::string_view text) {
    UnitCache cache;
    bool ended = false;
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Each line must end in a newline, so a last line cut off midway is refused, and so is
        // anything after "end".
        if (end == std::string_view::npos || ended) return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const size_t space = line.find(' ');
        // Without a space the count is npos and the word is the whole line; the reader then gets
        // an empty view, and its first read fails.
        const std::string_view word = line.substr(0, space);
        LineFields fields(space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
        if (first) {
            const auto format = fields.Unsigned();
            auto build = fields.Text();
            // AtEnd is tested before `*format` is dereferenced, so the order of these conditions
            // matters.
            if (word != kMagic || !fields.AtEnd() || *format != static_cast<unsigned long long>(kUnitCacheFormat))
                return std::nullopt;
            cache.build = std::move(*build);
            first = false;
            continue;
        }
        if (word == "end" && space == std::string_view::npos) {
            ended = true;
            continue;
        }
        if (word == "entry") {
            CacheEntry entry;
            auto key = fields.Text();
            auto group = fields.Text();
            auto written = fields.Text();
            if (!fields.AtEnd()) return std::nullopt;
            // The time was written as a field, so it is read as text first to tell it from "this",
            // and a second reader then turns it into a number.
            if (*written != "this") {
                LineFields number(*written);
                const std::optional<long long> at = number.Signed();
                if (!at || !number.AtEnd()) return std::nullopt;
                entry.writtenAt = *at;
            }
            entry.key = std::move(*key);
            entry.group = std::move(*group);
            cache.entries.push_back(std::move(entry));
            continue;
        }
        // File and event lines need an entry to belong to; this also keeps back() below from being
        // called on an empty vector.
        if (cache.entries.empty()) return std::nullopt;
        CacheEntry& entry = cache.entries.back();
        if (word == "file") {
            if (!entry.events.empty()) return std::nullopt;
            CachedFile file;
            auto path = fields.Text();
            bool ok = true;
            file.stamp = ReadStamp(fields, ok);
            // Both tests are needed: `ok` reports a faulty stamp, while AtEnd also catches surplus
            // fields after "missing" or after the five numbers.
            if (!ok || !fields.AtEnd()) return std::nullopt;
            file.path = std::move(*path);
            entry.files.push_back(std::move(file));
            continue;
        }
        CachedEvent event;
        if (word == "finding") {
            event.kind = CachedEvent::Kind::kFinding;
            if (!ReadFinding(fields, event)) return std::nullopt;
        } else if (word == "reached") {
            event.kind = CachedEvent::Kind::kReached;
            auto task = fields.Text();
            if (!fields.AtEnd()) return std::nullopt;
            event.task = std::move(*task);
        } else if (word == "changed") {
            event.kind = CachedEvent::Kind::kChanged;
            if (!ReadChange(fields, event)) return std::nullopt;
        } else {
            return std::nullopt;
        }
        entry.events.push_back(std::move(event));
    }
    // Reached when the text runs out. Empty text and text cut exactly between two lines both lack
    // "end" and yield nothing, while a header followed directly by "end" is a valid cache without
    // entries.
    if (!ended) return std::nullopt;
    return cache;
}

}  // namespace qent::cli
