// The rule ids and the words for why a write failed: what reports and --select/--ignore name.
#include <cstddef>
#include <optional>
#include <string_view>

#include "api/engine.h"

namespace qent::engine {

namespace {

struct RuleText {
    Rule rule;
    const char* id;
    const char* description;
};

constexpr RuleText kRuleTexts[] = {
    {Rule::kSettingsForced, "settings-forced", "a resource's settings were set to their defaults"},
    {Rule::kIoTargetMissing, "io-target-missing", "a selected resource has no I/O target definition"},
    {Rule::kTaskIntervalUnit, "task-interval-unit",
     "a task's interval is no whole multiple of its processor type's unit"},
    {Rule::kInputUnreadable, "input-unreadable", "a file that the run reads cannot be opened"},
    {Rule::kInputTooLarge, "input-too-large", "a file is too large to be held in memory"},
    {Rule::kOutOfMemory, "out-of-memory", "memory ran short while a file was worked on"},
    {Rule::kSettingsNotWritten, "settings-not-written", "a settings file could not be brought to its defaults"},
    {Rule::kRewrittenInPlace, "rewritten-in-place",
     "no new file could be made beside a settings file: it was rewritten in place, without the kill guarantee"},
    {Rule::kNodeListEmpty, "node-list-empty", "the node list names no resource"},
    {Rule::kNameUnreadable, "name-unreadable",
     "a name in the node list is no text of the ANSI code page (a broken double-byte character, say)"},
    {Rule::kWouldChange, "would-change", "a dry run would change the file"},
};

// The reference is into the static table, so the pointers that RuleId and RuleDescription hand out
// stay valid.
const RuleText& TextOf(Rule rule) {
    for (const RuleText& text : kRuleTexts)
        if (text.rule == rule) return text;
    // Reached only by a value without a row, which then passes for "settings-forced".
    return kRuleTexts[0];
}

}  // namespace

// Same order as kRuleTexts. The size is written out: an entry too many fails to compile, but a
// missing one leaves a zero value at the end.
const Rule kRules[10] = {Rule::kSettingsForced,     Rule::kIoTargetMissing,  Rule::kTaskIntervalUnit,
                         Rule::kInputUnreadable,    Rule::kInputTooLarge,    Rule::kOutOfMemory,
                         Rule::kSettingsNotWritten, Rule::kRewrittenInPlace, Rule::kNodeListEmpty,
                         Rule::kNameUnreadable};

const char* RuleId(Rule rule) {
    return TextOf(rule).id;
}

// The whole id must match, case included: "io-target" does not find "io-target-missing". An
// unknown or empty id gives nullopt, not the first row.
std::optional<Rule> RuleNamed(std::string_view id) {
    for (const RuleText& text : kRuleTexts)
        if (id == text.id) return text.rule;
    return std::nullopt;
}

const char* RuleDescription(Rule rule) {
    return TextOf(rule).description;
}

// The array is local, but the literals it points at are static, so the result outlives the call.
const char* WriteFailureText(WriteFailure failure) {
    // In the order of the enumeration.
    constexpr const char* kTexts[] = {"written",
                                      "cannot be opened or read",
                                      "read-only",
                                      "held by another program",
                                      "too large to be held in memory",
                                      "no room left on the disk",
                                      "out of memory",
                                      "could not be written"};
    // Unsigned, so that a negative value would turn huge and one upper bound covers both ends.
    const auto index = static_cast<size_t>(failure);
    // Eight texts: 0 to 7 index the array, while 8 falls back on kTexts[7], "could not be
    // written".
    return index < sizeof kTexts / sizeof kTexts[0] ? kTexts[index] : kTexts[7];
}

}  // namespace qent::engine
