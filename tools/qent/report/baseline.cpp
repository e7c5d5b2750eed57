/*
 * Writes a run's findings as a baseline, reads one back, and marks later findings against it.
 * BaselineText and ParseBaseline are the two ends of the file format, so a change to one needs the
 * other. On a run, EntryStamps gives each entry its fingerprint, then has BaselineComparison look
 * it up; the comparison remembers which accepted findings were met, and Absent counts the rest.
 */
#include "report/baseline.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>

namespace qent::cli {

namespace {

// The order of a review: by what the findings concern, then by rule and file.
bool ReadsBefore(const Entry& a, const Entry& b) {
    // The fingerprint comes last to settle ties, so the same entries give the same text whatever
    // order the run found them in.
    return std::tie(a.configuration, a.resource, a.task, a.rule, a.stableFile, a.fingerprint) <
           std::tie(b.configuration, b.resource, b.task, b.rule, b.stableFile, b.fingerprint);
}

std::string Dump(const nlohmann::ordered_json& value) {
    // No indent keeps each value on one line, as the format needs. Invalid UTF-8 is replaced,
    // where the library's default would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Lets a baseline checked out with CRLF line ends read the same.
std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::string BaselineText(const std::vector<Entry>& entries) {
    std::vector<Entry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), ReadsBefore);
    std::string text = Dump({{"qentBaseline", kBaselineFormat}}) + "\n";
    for (const Entry& entry : sorted) {
        nlohmann::ordered_json line = {{"fingerprint", entry.fingerprint}, {"rule", entry.rule}};
        const std::pair<const char*, const std::string*> names[] = {{"configuration", &entry.configuration},
                                                                    {"resource", &entry.resource},
                                                                    {"task", &entry.task},
                                                                    {"file", &entry.stableFile}};
        // Empty names are left out, and ParseBaseline reads a name that is absent as empty. "file"
        // is there for the reader of the baseline; it is not read back.
        for (const auto& [name, value] : names)
            if (!value->empty()) line[name] = *value;
        text += Dump(line) + "\n";
    }
    return text;
}

std::variant<std::vector<AcceptedFinding>, std::string> ParseBaseline(std::string_view text) {
    std::vector<AcceptedFinding> accepted;
    bool headed = false;
    size_t number = 0;
    while (!text.empty()) {
        // Without a final newline, `find` gives npos and the line runs to the end of the text; the
        // clamp below then empties the text and ends the loop.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = WithoutCarriageReturn(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank lines are skipped, so the number in a message is the line's place
        // in the file.
        ++number;
        if (line.empty()) continue;
        // With exceptions off, bad JSON gives a discarded value, which is no object and so fails
        // the checks below.
        const nlohmann::json value = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
        // The first line that is not blank must be the header; findings are read only after it.
        if (!headed) {
            const auto format = value.is_object() ? value.find("qentBaseline") : value.end();
            if (!value.is_object() || format == value.end() || !format->is_number_integer())
                return std::string("it is not a qent baseline: its first line is not {\"qentBaseline\": 1}");
            if (format->get<long long>() > kBaselineFormat)
                return "it is of a later format (" + std::to_string(format->get<long long>()) +
                       ") than this qent reads (" + std::to_string(kBaselineFormat) + ")";
            headed = true;
            continue;
        }
        const bool whole = value.is_object() && value.contains("fingerprint") && value["fingerprint"].is_string() &&
                           value.contains("rule") && value["rule"].is_string();
        // One bad line refuses the whole baseline, so no shortened list of accepted findings is
        // used.
        if (!whole) return "it is damaged at line " + std::to_string(number);
        AcceptedFinding finding{value["fingerprint"].get<std::string>(), value["rule"].get<std::string>(), {}, {}, {}};
        const std::pair<const char*, std::string*> names[] = {
            {"configuration", &finding.configuration}, {"resource", &finding.resource}, {"task", &finding.task}};
        for (const auto& [name, field] : names)
            if (const auto found = value.find(name); found != value.end() && found->is_string())
                *field = found->get<std::string>();
        accepted.push_back(std::move(finding));
    }
    if (!headed) return std::string("it is empty: a baseline begins with {\"qentBaseline\": 1}");
    return accepted;
}

BaselineComparison::BaselineComparison(const std::vector<AcceptedFinding>& accepted) {
    // Keyed by fingerprint: of two findings with the same one, the later stays, and Absent counts
    // it once.
    for (const AcceptedFinding& finding : accepted) accepted_[finding.fingerprint] = {finding, false};
}

void BaselineComparison::Mark(Entry& entry) {
    const auto found = accepted_.find(entry.fingerprint);
    entry.baseline = found == accepted_.end() ? BaselineState::kNew : BaselineState::kUnchanged;
    // Remembered for Absent, which is why marking changes the comparison as well as the entry.
    if (found != accepted_.end()) found->second.found = true;
}

// Right only once all of the run's entries are marked; before that, findings still to come count
// as absent.
size_t BaselineComparison::Absent(const std::function<bool(const AcceptedFinding& finding)>& reported) const {
    size_t absent = 0;
    for (const auto& [fingerprint, accepted] : accepted_)
        absent += !accepted.found && reported(accepted.finding) ? 1 : 0;
    return absent;
}

void EntryStamps::Stamp(Entry& entry) {
    // The fingerprint comes first because Mark looks it up, and the copy is kept last so that it
    // carries both stamps.
    entry.fingerprint = fingerprints_.Next(entry);
    if (baseline_) baseline_->Mark(entry);
    if (keep_) kept_.push_back(entry);
}

std::optional<size_t> EntryStamps::Absent(const std::function<bool(const AcceptedFinding& finding)>& reported) const {
    // Nothing, not 0, so that a caller can tell a run without a baseline from one where no finding
    // is gone.
    if (!baseline_) return std::nullopt;
    return baseline_->Absent(reported);
}

}  // namespace qent::cli
