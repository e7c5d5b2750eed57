// The baseline: the findings that a team accepted when it adopted qent on an old project, kept by
// fingerprint in a file of the repository, so that a check fails only on what is new. The file is
// JSON Lines that a review reads: a {"qentBaseline": 1} line, then one finding a line, sorted,
// each with its fingerprint, rule and names.
#ifndef QENT_CLI_BASELINE_H
#define QENT_CLI_BASELINE_H

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/fingerprints.h"
#include "report/report.h"

namespace qent::cli {

// The format that this qent writes and reads; a baseline of a later one is refused.
constexpr int kBaselineFormat = 1;

// The text of a baseline of these entries (their fingerprints stamped).
std::string BaselineText(const std::vector<Entry>& entries);

// A finding that a baseline accepts.
struct AcceptedFinding {
    std::string fingerprint;
    std::string rule;
    std::string configuration, resource, task;  // what it concerns; empty where it names none
};

// The findings of a baseline's text; why it cannot be read as one (damaged, or of a later format)
// when it cannot.
std::variant<std::vector<AcceptedFinding>, std::string> ParseBaseline(std::string_view text);

// Marks a run's entries against a baseline, and counts what the run no longer finds.
class BaselineComparison {
public:
    explicit BaselineComparison(const std::vector<AcceptedFinding>& accepted);
    // kUnchanged when the baseline holds the entry's fingerprint, else kNew.
    void Mark(Entry& entry);
    // The accepted findings that no entry matched, among those that `reported` says the run
    // reports (by their rule, and the units that ran).
    size_t Absent(const std::function<bool(const AcceptedFinding& finding)>& reported) const;

private:
    struct Accepted {
        AcceptedFinding finding;
        bool found = false;
    };
    std::map<std::string, Accepted> accepted_;
};

// What a run adds to each entry before any report sees it: its fingerprint and how it stands
// against the baseline, the same for every report; and, for `qent baseline`, the entries kept.
class EntryStamps {
public:
    EntryStamps(std::optional<BaselineComparison> baseline, bool keep) : baseline_(std::move(baseline)), keep_(keep) {}
    void Stamp(Entry& entry);
    // The baseline's findings that the run no longer finds, among those that `reported` says it
    // reports; nothing without a baseline.
    std::optional<size_t> Absent(const std::function<bool(const AcceptedFinding& finding)>& reported) const;
    const std::vector<Entry>& Kept() const { return kept_; }

private:
    Fingerprints fingerprints_;
    std::optional<BaselineComparison> baseline_;
    bool keep_;
    std::vector<Entry> kept_;
};

}  // namespace qent::cli

#endif
