// `qent rules` and `qent rule ID`: the engine's catalog of rules, for a person who meets a finding
// and wants to know what it checks, why it matters to the plant and how to mend it.
#include <nlohmann/json.hpp>

#include <iomanip>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "engine.h"
#include "options/option_suggestion.h"

namespace qent::cli {

namespace {

// These words appear in the table, in the JSON and in the explanation of a rule, so changing one
// changes what readers of the JSON have to match.
const char* SeverityName(engine::Severity severity) {
    switch (severity) {
        case engine::Severity::kProgress:
            return "progress";
        case engine::Severity::kWarning:
            return "warning";
        case engine::Severity::kError:
            return "error";
    }
    // Reached only by a value outside the three enumerators; it counts as the gravest severity
    // rather than leaving the function without a result.
    return "error";
}

// A rule's findings in a real run: a rule that only a dry run reports has none there.
std::string InRun(const engine::RuleFacts& rule) {
    return rule.inRun ? SeverityName(*rule.inRun) : "none";
}

}  // namespace

int Rules(bool json, std::ostream& out) {
    if (json) {
        // The ordered kind keeps the keys as written: id, inRun, inCheck, summary. The plain json
        // type would sort them by name.
        nlohmann::ordered_json rules = nlohmann::ordered_json::array();
        for (const engine::RuleFacts& rule : engine::kRules)
            rules.push_back({{"id", rule.id},
                             {"inRun", rule.inRun ? nlohmann::ordered_json(SeverityName(*rule.inRun)) : nullptr},
                             {"inCheck", SeverityName(rule.inCheck)},
                             {"summary", rule.summary}});
        out << rules.dump(2) << "\n";
        return kExitClean;
    }
    // The widths 22, 10 and 12 must be the same in the heading and in the rows below. setw holds
    // for one output only, so each column sets its own again; an id of 22 characters or more would
    // touch the next column.
    out << std::left << std::setw(22) << "rule" << std::setw(10) << "in a run" << std::setw(12) << "in a check"
        << "means\n";
    for (const engine::RuleFacts& rule : engine::kRules)
        out << std::left << std::setw(22) << rule.id << std::setw(10) << InRun(rule) << std::setw(12)
            << SeverityName(rule.inCheck) << rule.summary << "\n";
    out << "\nqent rule ID explains one: what it checks, why it matters, an example and how to mend it.\n";
    return kExitClean;
}

int ExplainRule(const std::string& id, std::ostream& out, std::ostream& err) {
    const std::optional<engine::Rule> rule = engine::RuleNamed(id);
    if (!rule) {
        // The list of ids is built only once the lookup has failed, as the suggestion alone needs
        // it.
        std::vector<std::string> ids;
        ids.reserve(engine::kRules.size());
        for (const engine::RuleFacts& each : engine::kRules) ids.emplace_back(each.id);
        // There may be no nearest id; the message then leaves the suggestion out and still points
        // to qent rules.
        const std::optional<std::string> nearest = NearestOption(id, ids);
        err << "qent: no rule has the id '" << PrintableText(id) << "'"
            << (nearest ? "; did you mean '" + *nearest + "'?" : "") << " (qent rules lists them)\n";
        return kExitUsage;
    }
    const engine::RuleFacts facts = engine::FactsOf(*rule);
    // All the texts come from the catalog entry, so a new rule needs no change here. The
    // severities go through the same two helpers as the table, which keeps both calls in step.
    out << facts.id << ": " << facts.summary << "\n"
        << "In a run: " << InRun(facts) << "; in a check (--check): " << SeverityName(facts.inCheck) << "; "
        << (facts.toHost ? "the host hears it too" : "only qent reports it") << "\n\n"
        << "What it checks: " << facts.description << "\n\n"
        << "Why it matters: " << facts.why << "\n\n"
        << "Example: " << facts.example << "\n\n"
        << "How to mend it: " << facts.mend << "\n";
    return kExitClean;
}

}  // namespace qent::cli
