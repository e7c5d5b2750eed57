// The engine's catalog of rules against the places outside the code that name the rules: the
// schema of qent's JSON reports and the README's table. Adding a rule to the catalog fails here
// until both say it too.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "scratch.h"

namespace qent::engine {
namespace {

std::string SeverityWord(std::optional<Severity> severity) {
    if (!severity) return "none";
    switch (*severity) {
        case Severity::kProgress:
            return "progress";
        case Severity::kWarning:
            return "warning";
        case Severity::kError:
            return "error";
    }
    return "?";
}

std::vector<std::string> CatalogIds() {
    std::vector<std::string> ids;
    ids.reserve(kRules.size());
    for (const RuleFacts& rule : kRules) ids.emplace_back(rule.id);
    return ids;
}

TEST(RuleCatalog, TheSchemaListsTheCatalogsIdsInItsOrder) {
    const nlohmann::json schema =
        nlohmann::json::parse(test::ReadBytes(QENT_SOURCE "/tools/qent/report/findings.schema.json"));
    const std::vector<std::string> ids = schema["$defs"]["finding"]["properties"]["rule"]["enum"];
    EXPECT_EQ(ids, CatalogIds());
}

// The cells of a Markdown table's row, trimmed, without the backquotes of code.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t at = 1; at < row.size(); ++at) {
        if (row[at] != '|') {
            if (row[at] != '`') cell += row[at];
            continue;
        }
        const size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
        cell.clear();
    }
    return cells;
}

TEST(RuleCatalog, TheReadmesTableGivesEachRuleWithItsSeveritiesAndAudience) {
    std::istringstream readme(test::ReadBytes(QENT_SOURCE "/README.md"));
    std::string line;
    while (std::getline(readme, line) && line.rfind("| rule | in a run | in a check | the host hears it |", 0) != 0) {
    }
    ASSERT_TRUE(readme) << "the README has no table of rules";
    std::getline(readme, line);  // |---|...
    std::vector<std::vector<std::string>> rows;
    while (std::getline(readme, line) && !line.empty() && line[0] == '|') rows.push_back(Cells(line));

    ASSERT_EQ(rows.size(), kRules.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const RuleFacts& rule = kRules[k];
        SCOPED_TRACE(rule.id);
        ASSERT_GE(rows[k].size(), 4u);
        EXPECT_EQ(rows[k][0], rule.id);
        EXPECT_EQ(rows[k][1], SeverityWord(rule.inRun));
        EXPECT_EQ(rows[k][2], SeverityWord(rule.inCheck));
        EXPECT_EQ(rows[k][3], rule.toHost ? "yes" : "no");
    }
}

TEST(RuleCatalog, EachRuleIsFoundByItsIdAndSaysWhatItIsWhyAndHowToMendIt) {
    for (size_t k = 0; k < kRules.size(); ++k) {
        const RuleFacts& rule = kRules[k];
        SCOPED_TRACE(rule.id);
        EXPECT_EQ(static_cast<size_t>(rule.rule), k) << "in the order of the enumeration";
        EXPECT_EQ(RuleNamed(rule.id), rule.rule);
        EXPECT_STREQ(RuleId(rule.rule), rule.id);
        for (const char* text : {rule.summary, rule.description, rule.why, rule.example, rule.mend})
            EXPECT_GT(std::string(text).size(), 10u);
        // The level of SARIF's rule is its findings' own, in a run where it has any, else in a check;
        // SARIF's word for progress is "note".
        const std::string own = SeverityWord(rule.inRun.value_or(rule.inCheck));
        EXPECT_EQ(rule.sarifLevel, own == "progress" ? "note" : own);
    }
    EXPECT_EQ(RuleNamed("would-change"), Rule::kWouldChange);
    EXPECT_EQ(RuleNamed("no-such-rule"), std::nullopt);
}

}  // namespace
}  // namespace qent::engine
