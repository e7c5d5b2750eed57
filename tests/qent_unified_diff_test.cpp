#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/unified_diff.h"

namespace qent::cli {
namespace {

struct DiffCase {
    const char* what;
    std::string before, after, diff;
};

class UnifiedDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiffCases, WritesWhatDiffUWrites) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(UnifiedDiff(c.before, c.after, "a/F.SET", "b/F.SET"), c.diff) << c.what;
}

const std::string kHeader = "--- a/F.SET\n+++ b/F.SET\n";

INSTANTIATE_TEST_SUITE_P(
    Table, UnifiedDiffCases,
    ::testing::Values(
        DiffCase{"equal texts", "a\nb\n", "a\nb\n", ""}, DiffCase{"both empty", "", "", ""},
        DiffCase{"one line changed, three lines of context", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
                 "1\n2\n3\n4\nfive\n6\n7\n8\n9\n", kHeader + "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"},
        DiffCase{"changes six lines apart share a hunk", "1\n2\n3\n4\n5\n6\n7\n8\n", "x\n2\n3\n4\n5\n6\n7\ny\n",
                 kHeader + "@@ -1,8 +1,8 @@\n-1\n+x\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+y\n"},
        DiffCase{"changes seven lines apart get a hunk each", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
                 "x\n2\n3\n4\n5\n6\n7\n8\ny\n",
                 kHeader + "@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n@@ -6,4 +6,4 @@\n 6\n 7\n 8\n-9\n+y\n"},
        DiffCase{"lines added at the end", "a\n", "a\nb\nc\n", kHeader + "@@ -1 +1,3 @@\n a\n+b\n+c\n"},
        DiffCase{"lines removed at the start", "a\nb\nc\n", "c\n", kHeader + "@@ -1,3 +1 @@\n-a\n-b\n c\n"},
        DiffCase{"a new file", "", "a\nb\n", kHeader + "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        DiffCase{"removals come before the additions of a block", "a\nb\nc\n", "x\ny\nc\n",
                 kHeader + "@@ -1,3 +1,3 @@\n-a\n-b\n+x\n+y\n c\n"},
        // Each line keeps its own end, CR and all, as `git apply` needs it.
        DiffCase{"LF lines become CR LF lines", "RESOURCE\nEND_RESOURCE\n", "RESOURCE\r\nEND_RESOURCE\r\n",
                 kHeader + "@@ -1,2 +1,2 @@\n-RESOURCE\n-END_RESOURCE\n+RESOURCE\r\n+END_RESOURCE\r\n"},
        DiffCase{"a text change keeps the CR LF ends", "a\r\nb\r\n", "a\r\nc\r\n",
                 kHeader + "@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n"},
        DiffCase{"a last line loses its end", "a\nb\n", "a\nb",
                 kHeader + "@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of file\n"},
        DiffCase{"a last line without an end gets one", "a", "a\r\n",
                 kHeader + "@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+a\r\n"}));

// The lines of one side of a diff: the kept and removed ones (`side` '-') or kept and added ones.
std::string SideOf(const std::string& diff, char side) {
    std::string text;
    // Starts at the first hunk, because the header's "---" and "+++" lines would pass for changed
    // ones. An empty diff gives npos + 1, which is 0, and so an empty side.
    size_t at = diff.find("\n@@") + 1;
    while (at < diff.size()) {
        const size_t end = diff.find('\n', at);
        const std::string line = diff.substr(at, end - at);
        // Hunk headers and the other side's lines fall through. Each line gets an LF back, so the
        // result can match only texts that end in LF.
        if (line[0] == ' ' || line[0] == side) text += line.substr(1) + "\n";
        at = end + 1;
    }
    return text;
}

TEST(UnifiedDiff, ANameWithASpaceEndsWithATab) {
    // As git writes it: GNU patch reads a name up to its first blank unless a tab ends it.
    EXPECT_EQ(UnifiedDiff("x\n", "y\n", "a/Plant Two/F.SET", "b/Plant Two/F.SET"),
              "--- a/Plant Two/F.SET\t\n+++ b/Plant Two/F.SET\t\n@@ -1 +1 @@\n-x\n+y\n");
    EXPECT_EQ(UnifiedDiff("", "y\n", "/dev/null", "b/Plant Two/F.SET"),
              "--- /dev/null\n+++ b/Plant Two/F.SET\t\n@@ -0,0 +1 @@\n+y\n");
}

TEST(UnifiedDiff, TextsThatDifferInMostLinesStillGiveBothSidesWhole) {
    // Past the edit search's bound every middle line is shown as removed and added; the diff
    // must still hold each side complete.
    std::string before, after;
    // Every third number agrees, so 500 of the 1500 lines are common and 1000 differ.
    for (int k = 0; k < 1500; ++k) {
        before += "old " + std::to_string(k) + "\n";
        after += (k % 3 == 0 ? "old " : "new ") + std::to_string(k) + "\n";
    }
    const std::string diff = UnifiedDiff(before, after, "a/F", "b/F", 1000000);
    EXPECT_EQ(SideOf(diff, '-'), before);
    EXPECT_EQ(SideOf(diff, '+'), after);
}

TEST(UnifiedDiff, ShortestEditOfAShuffledText) {
    const std::string before = "a\nb\nc\nd\ne\nf\ng\n", after = "b\nc\nx\ne\nf\ng\na\n";
    const std::string diff = UnifiedDiff(before, after, "a/F", "b/F", 100);
    EXPECT_EQ(SideOf(diff, '-'), before);
    EXPECT_EQ(SideOf(diff, '+'), after);
    // a removed, d replaced by x, a added: four changed lines, not more.
    size_t changed = 0;
    // `at` rests on the LF before a line, starting with the one before the first hunk, so the file
    // header is not counted.
    for (size_t at = diff.find("\n@@"); (at = diff.find('\n', at)) != std::string::npos; ++at)
        if (at + 1 < diff.size() && (diff[at + 1] == '-' || diff[at + 1] == '+')) ++changed;
    EXPECT_EQ(changed, 4u) << diff;
}

}  // namespace
}  // namespace qent::cli
