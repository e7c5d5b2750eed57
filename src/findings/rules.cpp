// The catalog of the rules, and the words for why a write failed: what reports, help texts and
// --select/--ignore take from the engine.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "api/engine.h"

namespace qent::engine {

namespace {

constexpr std::optional<Severity> kNoFinding = std::nullopt;

// Each rule's entry. -Wswitch names a rule of the enumeration that has none; a value beyond the
// enumeration has none either (its id is null), which the size check below relies on.
constexpr RuleFacts Catalogued(Rule rule) {
    switch (rule) {
        case Rule::kSettingsForced:
            return {rule,
                    "settings-forced",
                    Severity::kProgress,
                    Severity::kProgress,
                    true,
                    "note",
                    "a resource's settings were set to their defaults",
                    "A selected resource's settings file held one of the six fixed settings (BOOL8_OPTION, "
                    "INDEX_CHECK, BOOT_PROJECT, PROCESS_DATA, CSV, USE_RESERVE) at another value, or lacked it: the "
                    "run set them to their defaults and rewrote the file (a dry run only says it would).",
                    "A resource that runs with other values of these settings behaves on the plant otherwise than "
                    "the project was tested for: a boot project that starts by itself, index checks switched off, "
                    "process data that is not marked for recording.",
                    "ResA.SET holds the line \"\\tBOOT_PROJECT: YES\", or has no CSV line at all.",
                    "Nothing is left to do after a real run: it has mended the file. Keep the six settings at their "
                    "defaults in the project (BOOL8_OPTION: YES, INDEX_CHECK: NO, BOOT_PROJECT: NO, PROCESS_DATA: "
                    "MARKED, CSV: MARKED, USE_RESERVE: MARKED_POUS) so that the finding does not come back."};
        case Rule::kIoTargetMissing:
            return {rule,
                    "io-target-missing",
                    Severity::kError,
                    Severity::kError,
                    true,
                    "error",
                    "a selected resource has no I/O target definition",
                    "The engineering library finds no I/O target in a selected resource's settings file, and "
                    "simulation is not chosen as the target in the user's target selection.",
                    "A resource without an I/O target cannot be downloaded to its controller: its inputs and outputs "
                    "are bound to no hardware of the plant.",
                    "ResB's processor type is listed in PROCTYPES, ResB.SET has no IO_TARGET line, and the target "
                    "selection's Sim value is not TRUE.",
                    "Define the resource's I/O target in the engineering tool, or choose simulation as the target "
                    "where the project is meant to run simulated."};
        case Rule::kTaskIntervalUnit:
            return {rule,
                    "task-interval-unit",
                    Severity::kError,
                    Severity::kError,
                    true,
                    "error",
                    "a task's interval is no whole multiple of its processor type's unit",
                    "A cyclic task's INTERVAL is no whole multiple of its processor type's time unit: 5 ms for the "
                    "processor type QZR_B, 10 ms for every other type.",
                    "The controller schedules cyclic tasks in whole units of its clock: a task whose interval lies "
                    "between two of them runs at another period than the one given, and the plant's control loops "
                    "with it.",
                    "\"INTERVAL := T#25ms;\" in a cyclic task of a resource of type TypeA, whose unit is 10 ms.",
                    "Set the interval to a whole multiple of the unit that the message names (T#20ms or T#30ms "
                    "here)."};
        case Rule::kInputUnreadable:
            return {rule,
                    "input-unreadable",
                    Severity::kError,
                    Severity::kError,
                    true,
                    "error",
                    "a file that the run reads cannot be opened",
                    "A file that the run reads cannot be opened (FileOpenError): the INI file, the node list, a "
                    "task's settings file, or a file in a resource folder whose names cannot be made into a path.",
                    "What a file that cannot be read holds goes unchecked: a task's interval, or, for the INI file "
                    "and the node list, the whole project.",
                    "The node list names the task Gone, and its resource folder holds no Gone.set.",
                    "Make the file readable where the message names it, or mend the line of the node list that "
                    "names a file that is not there."};
        case Rule::kInputTooLarge:
            return {rule,
                    "input-too-large",
                    Severity::kError,
                    Severity::kError,
                    true,
                    "error",
                    "a file is too large to be held in memory",
                    "A file is larger than the run holds in memory (FileTooLarge): it is left as it is, unchecked, "
                    "and the run goes on with the next.",
                    "A settings file that large holds no real resource's settings: it points to a broken project, "
                    "and the resource keeps whatever settings the engineering tool reads from it.",
                    "A ResA.SET of two gigabytes, written by a tool that went wrong.",
                    "Restore the file from the project's history, or have the engineering tool write it afresh."};
        case Rule::kOutOfMemory:
            return {rule,
                    "out-of-memory",
                    Severity::kError,
                    Severity::kError,
                    true,
                    "error",
                    "memory ran short while a file was worked on",
                    "Memory ran short while the run worked on a file (OutOfMemory): the file is left as it was, and "
                    "the run goes on with the next.",
                    "The file is left unchecked and, for a settings file, not at its defaults.",
                    "A settings file of 100 MB in a host process that has little of its address space left.",
                    "Run again with more memory free (fewer projects open in the host, or qent outside it), and "
                    "shrink the file if it is larger than it should be."};
        case Rule::kSettingsNotWritten:
            return {rule,
                    "settings-not-written",
                    Severity::kError,
                    Severity::kWarning,
                    false,
                    "error",
                    "a settings file could not be brought to its defaults",
                    "A selected resource's settings file could not be rewritten with its defaults, and the finding "
                    "says why: it is write-protected, another program holds it, the disk is full, memory ran short. "
                    "In a dry run, the real run would fail the same way.",
                    "The resource keeps settings other than its defaults, and the host's messages do not say so.",
                    "ResA.SET is read-only, or the engineering tool holds it open while the run goes.",
                    "Lift the write protection, close the program that holds the file or free room on the disk, and "
                    "run again."};
        case Rule::kRewrittenInPlace:
            return {rule,
                    "rewritten-in-place",
                    Severity::kWarning,
                    Severity::kWarning,
                    false,
                    "warning",
                    "no new file could be made beside a settings file: it was rewritten in place, without the kill "
                    "guarantee",
                    "No new file could be made in a settings file's folder (the folder is write-protected, the file "
                    "is not), so the file was rewritten in place; a dry run says it would be.",
                    "Only a new file made beside the old one and renamed over it leaves the old settings or the new "
                    "ones whole; a run stopped while it writes in place can leave the resource's settings cut short.",
                    "The folder C/Conf1/R/ResA is read-only while ResA.SET in it is not.",
                    "Allow new files in the resource folder."};
        case Rule::kNodeListEmpty:
            return {rule,
                    "node-list-empty",
                    Severity::kWarning,
                    Severity::kWarning,
                    false,
                    "warning",
                    "the node list names no resource",
                    "The node list holds no resource line, so that the run checks nothing.",
                    "A run over an empty node list says nothing about the project: mostly the node list is the wrong "
                    "file, or it was cut short.",
                    "nodes.txt is empty, or holds CONFIGURATION lines only.",
                    "Point --nodes (NODES) at the project's node list, or have the engineering tool write it "
                    "afresh."};
        case Rule::kNameUnreadable:
            return {rule,
                    "name-unreadable",
                    Severity::kWarning,
                    Severity::kWarning,
                    false,
                    "warning",
                    "a name in the node list is no text of the ANSI code page (a broken double-byte character, say)",
                    "A configuration, resource or task name in the node list is no text of the ANSI code page, such "
                    "as a double-byte character cut in half under 932. The run builds its paths from the bytes as "
                    "they are.",
                    "A path built from a broken name can name another file than the engineering tool does, so that "
                    "the resource's or the task's files go unchecked.",
                    "Under code page 932, a RESOURCE line whose name ends in the lead byte 0x82.",
                    "Rename the configuration, resource or task in the engineering tool so that its name is whole "
                    "text, and have the tool write the node list afresh."};
        case Rule::kWouldChange:
            return {rule,
                    "would-change",
                    kNoFinding,
                    Severity::kWarning,
                    false,
                    "warning",
                    "a file that the run would change (qent run --check)",
                    "A dry run (qent run --check) found that a real run would change this file: a settings file that "
                    "is not at its defaults, or a revision copy that differs from the tool's revision file.",
                    "The project as it is checked in is not the project that the plant gets once the host has run "
                    "the hook over it.",
                    "ResA.SET holds \"\\tCSV: NONE\", which a real run sets to MARKED.",
                    "Run the hook (or qent run without --check) over the project and keep the files it writes; "
                    "--diff shows the changes as a patch."};
    }
    return {rule, nullptr, kNoFinding, Severity::kError, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

template <size_t... k>
constexpr std::array<RuleFacts, sizeof...(k)> CatalogOf(std::index_sequence<k...>) {
    return {Catalogued(static_cast<Rule>(k))...};
}

constexpr size_t kRuleCount = sizeof kRules / sizeof kRules[0];

}  // namespace

constexpr std::array<RuleFacts, kRuleCount> kRules = CatalogOf(std::make_index_sequence<kRuleCount>());

static_assert(Catalogued(static_cast<Rule>(kRuleCount)).id == nullptr,
              "a rule beyond the end of kRules: its size in engine.h grows with the enumeration");

RuleFacts FactsOf(Rule rule) {
    return Catalogued(rule);
}

const char* RuleId(Rule rule) {
    return Catalogued(rule).id;
}

std::optional<Rule> RuleNamed(std::string_view id) {
    for (const RuleFacts& facts : kRules)
        if (id == facts.id) return facts.rule;
    return std::nullopt;
}

const char* RuleDescription(Rule rule) {
    return Catalogued(rule).summary;
}

const char* WriteFailureText(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::kNone:
            return "written";
        case WriteFailure::kUnreadable:
            return "cannot be opened or read";
        case WriteFailure::kReadOnly:
            return "read-only";
        case WriteFailure::kHeld:
            return "held by another program";
        case WriteFailure::kTooLarge:
            return "too large to be held in memory";
        case WriteFailure::kNoRoom:
            return "no room left on the disk";
        case WriteFailure::kOutOfMemory:
            return "out of memory";
        case WriteFailure::kOther:
            break;
    }
    return "could not be written";
}

}  // namespace qent::engine
