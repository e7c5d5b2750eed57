// Which findings a run reports and which of them fail it: --select, --ignore and --fail-on.
#ifndef QENT_CLI_RULE_SELECTION_H
#define QENT_CLI_RULE_SELECTION_H

#include <optional>
#include <set>
#include <string>

namespace qent::cli {

// By rule id, as the engine's catalog names the rules.
struct RuleSelection {
    std::set<std::string> select;  // empty: every rule
    std::set<std::string> ignore;
    bool Reports(const std::string& rule) const;
};

// The rule ids of a comma list; nothing when one is not known, which `unknown` then names.
std::optional<std::set<std::string>> RuleIdsOf(const std::string& list, std::string& unknown);

// Every known rule id, as "a, b, c".
std::string KnownRuleIds();

// What turns a run's exit code from 0: error findings, files that --check finds would change.
struct FailOn {
    bool errors = true;
    bool changes = true;
};

// "error", "change", "never", comma-separated; nothing for anything else.
std::optional<FailOn> FailOnOf(const std::string& list);

}  // namespace qent::cli

#endif
