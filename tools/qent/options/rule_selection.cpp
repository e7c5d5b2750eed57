/*
 * Turns the comma lists of rule ids and failure causes into the sets and flags that a run is
 * judged by. Both list readers split with Items and give up at the first item they do not know, so
 * no half-read list reaches the caller.
 */
#include "options/rule_selection.h"

#include <vector>

#include "engine.h"

namespace qent::cli {

namespace {

std::vector<std::string> Items(const std::string& list) {
    std::vector<std::string> items;
    // The `<=` keeps an empty last item: "a," gives "a" and "", and "" gives one empty item, which
    // FailOnOf refuses.
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = list.find(',', at);
        const size_t end = comma == std::string::npos ? list.size() : comma;
        items.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

}  // namespace

bool RuleSelection::Reports(const std::string& rule) const {
    // Tested first, so an id in both sets is not reported.
    if (ignore.count(rule) != 0) return false;
    return select.empty() || select.count(rule) != 0;
}

std::optional<std::set<std::string>> RuleIdsOf(const std::string& list, std::string& unknown) {
    std::set<std::string> ids;
    for (const std::string& id : Items(list)) {
        if (!engine::RuleNamed(id)) {
            unknown = id;
            return std::nullopt;
        }
        ids.insert(id);
    }
    return ids;
}

std::string KnownRuleIds() {
    std::string known;
    for (const engine::RuleFacts& rule : engine::kRules) known += (known.empty() ? "" : ", ") + std::string(rule.id);
    return known;
}

std::optional<FailOn> FailOnOf(const std::string& list) {
    // Both start false, unlike the struct's defaults: "error" alone leaves changes off, and
    // "never,error" reads as "error".
    FailOn failOn{false, false};
    for (const std::string& item : Items(list)) {
        if (item == "error")
            failOn.errors = true;
        else if (item == "change")
            failOn.changes = true;
        else if (item != "never")
            return std::nullopt;
    }
    return failOn;
}

}  // namespace qent::cli
