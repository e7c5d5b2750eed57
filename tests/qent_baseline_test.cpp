// Fingerprints that follow a finding, and the baseline that accepts findings by them: its text,
// every way it can be unfit to use, and the marks and counts of a run against it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "case_name.h"
#include "report/baseline.h"
#include "report/fingerprints.h"

namespace qent::cli {
namespace {

// Checks that a finding's fingerprint survives a move to another line, and that findings recorded
// in one run can be accepted in a later one. Entries come from IntervalEntry, whose task also goes
// into the file names and the text. A recording EntryStamps stamps them, BaselineText writes what
// it kept, ParseBaseline reads that back, and a second EntryStamps marks a new run against it.
// ParseBaseline returns either the accepted findings or the reason for refusing the text, so each
// test asks which one it holds before using it.
Entry IntervalEntry(const std::string& task, int line, const std::string& content) {
    Entry entry;
    entry.rule = "task-interval-unit";
    entry.configuration = "Plant";
    entry.resource = "Press";
    entry.task = task;
    entry.file = "C/Plant/R/Press/" + task + ".set";
    entry.stableFile = entry.file;
    entry.line = line;
    entry.lineContent = content;
    entry.text = "The task interval ... (Press " + task + ")";
    return entry;
}

// Each call uses a fresh Fingerprints, so the entry is always the first of its kind there. With a
// shared object a repeated entry would get another value, and the equalities below would fail.
std::string FingerprintOf(const Entry& entry) {
    return Fingerprints().Next(entry);
}

TEST(Fingerprints, FollowAFindingWhoseLineMovesButNotOneWhoseLineChanges) {
    const std::string at2 = FingerprintOf(IntervalEntry("Slow", 2, "INTERVAL := T#1s;\r\n"));
    EXPECT_EQ(FingerprintOf(IntervalEntry("Slow", 3, "INTERVAL := T#1s;\r\n")), at2);
    EXPECT_EQ(FingerprintOf(IntervalEntry("Slow", 3, "  INTERVAL := T#1s;  \n")), at2) << "the line's ends trimmed";
    EXPECT_NE(FingerprintOf(IntervalEntry("Slow", 2, "INTERVAL := T#2s;\r\n")), at2);
    // The task changes the file names along with it, so this shows that the group matters, not
    // which of its fields does.
    EXPECT_NE(FingerprintOf(IntervalEntry("Fast", 2, "INTERVAL := T#1s;\r\n")), at2);
    Entry otherText = IntervalEntry("Slow", 2, "INTERVAL := T#1s;\r\n");
    otherText.text = "FileOpenError (/elsewhere/Slow.set)";
    EXPECT_EQ(FingerprintOf(otherText), at2) << "never the message text";
}

TEST(Fingerprints, TellTheSameFindingTwiceApartByItsCount) {
    Fingerprints fingerprints;
    const Entry entry = IntervalEntry("Slow", 2, "INTERVAL := T#1s;");
    const std::string first = fingerprints.Next(entry);
    EXPECT_NE(fingerprints.Next(entry), first);
    // A new object starts counting again, so the first occurrence in one run matches the first in
    // another.
    EXPECT_EQ(Fingerprints().Next(entry), first);
}

// Two findings, the baseline's text of them, and a run that finds one of them and one new.
TEST(Baseline, WritesSortedFindingsThatARunIsMarkedAgainst) {
    // This pass has no baseline to compare with; its entries are the ones read back through Kept.
    EntryStamps recorded(std::nullopt, true);
    Entry slow = IntervalEntry("Slow", 2, "INTERVAL := T#1s;");
    Entry heat = IntervalEntry("Heat", 4, "INTERVAL := T#25ms;");
    // Slow is stamped before Heat, so the order checked below cannot come from the order of
    // stamping.
    recorded.Stamp(slow);
    recorded.Stamp(heat);
    const std::string text = BaselineText(recorded.Kept());
    EXPECT_EQ(text.substr(0, text.find('\n')), "{\"qentBaseline\":1}");
    EXPECT_LT(text.find("\"task\":\"Heat\""), text.find("\"task\":\"Slow\"")) << "sorted by names:\n" << text;
    // A line number in the text would make the baseline change whenever a finding merely moved.
    EXPECT_EQ(text.find("\"line\""), std::string::npos) << text;

    std::variant<std::vector<AcceptedFinding>, std::string> parsed = ParseBaseline(text);
    // The message after the check is evaluated only on failure, when the variant does hold a
    // string; on success that std::get would throw.
    ASSERT_TRUE(std::holds_alternative<std::vector<AcceptedFinding>>(parsed)) << std::get<std::string>(parsed);
    EntryStamps run(BaselineComparison(std::get<std::vector<AcceptedFinding>>(parsed)), false);
    Entry moved = IntervalEntry("Slow", 7, "INTERVAL := T#1s;");
    Entry fresh = IntervalEntry("Fast", 2, "INTERVAL := T#3ms;");
    run.Stamp(moved);
    run.Stamp(fresh);
    EXPECT_EQ(moved.baseline, BaselineState::kUnchanged);
    EXPECT_EQ(fresh.baseline, BaselineState::kNew);
    // The predicate tells which accepted findings this run could have reported. Of the two, Slow
    // was stamped above and Heat was not, which leaves 1; the stamping has to come first.
    EXPECT_EQ(run.Absent([](const AcceptedFinding&) { return true; }), 1u) << "Heat is gone";
    EXPECT_EQ(run.Absent([](const AcceptedFinding& finding) { return finding.rule != "task-interval-unit"; }), 0u)
        << "a rule that the run does not report has nothing absent";
    EXPECT_EQ(run.Absent([](const AcceptedFinding& finding) { return finding.task != "Heat"; }), 0u)
        << "a unit that did not run has nothing absent: the baseline names its findings' units";
    // Without a baseline the result is an empty optional, which is different from a count of 0.
    EXPECT_FALSE(EntryStamps(std::nullopt, false).Absent([](const AcceptedFinding&) { return true; }));
}

TEST(Baseline, TakesLinesEndingInCarriageReturnsAndBlankLines) {
    // The blank line gives no finding, and a record needs no more than its fingerprint and rule.
    std::variant<std::vector<AcceptedFinding>, std::string> parsed =
        ParseBaseline("{\"qentBaseline\": 1}\r\n\r\n{\"fingerprint\": \"ab\", \"rule\": \"io-target-missing\"}\r\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<AcceptedFinding>>(parsed)) << std::get<std::string>(parsed);
    const std::vector<AcceptedFinding>& accepted = std::get<std::vector<AcceptedFinding>>(parsed);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].fingerprint, "ab");
    EXPECT_EQ(accepted[0].rule, "io-target-missing");
}

struct UnfitCase {
    const char* name;
    const char* text;
    const char* why;  // a piece of the reason
};

class UnfitBaselines : public ::testing::TestWithParam<UnfitCase> {};

TEST_P(UnfitBaselines, AreRefusedWithTheReason) {
    std::variant<std::vector<AcceptedFinding>, std::string> parsed = ParseBaseline(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    // Only a piece of the reason is compared, so its other wording may change freely.
    EXPECT_NE(std::get<std::string>(parsed).find(GetParam().why), std::string::npos) << std::get<std::string>(parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfitBaselines,
    ::testing::Values(UnfitCase{"Empty", "", "empty"}, UnfitCase{"OnlyBlankLines", "\n\r\n", "empty"},
                      UnfitCase{"NoHeader", "{\"fingerprint\": \"ab\", \"rule\": \"r\"}\n", "not a qent baseline"},
                      UnfitCase{"NotJson", "qentBaseline 1\n", "not a qent baseline"},
                      UnfitCase{"LaterFormat", "{\"qentBaseline\": 2}\n", "later format (2)"},
                      UnfitCase{"CutLine", "{\"qentBaseline\": 1}\n{\"fingerprint\": \"ab\", \"ru\n", "line 2"},
                      UnfitCase{"NoRule", "{\"qentBaseline\": 1}\n\n{\"fingerprint\": \"ab\"}\n", "line 3"},
                      UnfitCase{"FingerprintNotText", "{\"qentBaseline\": 1}\n{\"fingerprint\": 1, \"rule\": \"r\"}\n",
                                "line 2"}),
    test::CaseName());

}  // namespace
}  // namespace qent::cli
