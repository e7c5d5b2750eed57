// A settings file whose rewrite is killed: a second program is made to die at each step of
// QentSetResourceDefault in turn, as a kill or a crash of the host would end it, and after each
// death the file holds the old bytes or the new bytes, byte for byte, and the next call cleans up
// whatever the dead one left.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "case_name.h"
#include "platform/platform.h"
#include "scratch.h"
#include "second_program.h"
#include "settings/resource_defaults.h"
#include "text_lines.h"

namespace qent {
namespace {

using test::NamesIn;
using test::ReadBytes;
using test::Repeated;
using test::ScratchDir;
using test::WriteBytes;

const std::string kSettings =
    "\tBOOL8_OPTION: YES\r\n\tINDEX_CHECK: NO\r\n\tBOOT_PROJECT: NO\r\n\tPROCESS_DATA: MARKED\r\n";

struct KilledCase {
    const char* name;
    std::string old;
    int growth;  // the sign of the new size less the old
};

class RobustKilledRewrite : public testing::TestWithParam<KilledCase> {};

TEST_P(RobustKilledRewrite, LeavesTheOldOrTheNewBytesWhereverItDies) {
    const KilledCase& c = GetParam();
    ScratchDir dir;
    const std::string file = dir.File("Res.SET");
    bool changed = false;
    const std::string rewritten = ForceResourceDefaults(c.old, platform::AnsiCodePage(), changed);
    ASSERT_NE(rewritten, c.old);
    const int growth = rewritten.size() > c.old.size() ? 1 : rewritten.size() < c.old.size() ? -1 : 0;
    ASSERT_EQ(growth, c.growth) << "the case does not fit its name";

    int killedAt = 0;
    bool newSeen = false;
    for (int steps = 0; steps < 30; ++steps) {
        SCOPED_TRACE("told to die after " + std::to_string(steps) + " steps");
        WriteBytes(file, c.old);
        std::string why;
        std::optional<platform::ChildProcess> child =
            test::StartSecondProgram({"die-at", dir.Path(), "Res", std::to_string(steps)}, why);
        ASSERT_TRUE(child.has_value()) << why;
        const std::optional<uint32_t> end = test::EndOf(child);
        const std::string now = ReadBytes(file);
        if (end && *end >= test::ExitOfSetDefaults(QENT_SETTINGS_FAILED) &&
            *end <= test::ExitOfSetDefaults(QENT_SETTINGS_CHANGED)) {
            // The call came back: every step has been killed at.
            EXPECT_EQ(*end, test::ExitOfSetDefaults(QENT_SETTINGS_CHANGED))
                << "the call failed instead of forcing the defaults";
            EXPECT_TRUE(now == rewritten);
            break;
        }
        ++killedAt;
        const bool isOld = now == c.old;
        const bool isNew = now == rewritten;
        EXPECT_TRUE(isOld || isNew) << "torn: " << now.size() << " bytes, old " << c.old.size() << ", new "
                                    << rewritten.size();
        // Once the new bytes are in place, a later death cannot bring the old ones back.
        EXPECT_FALSE(newSeen && isOld);
        newSeen = newSeen || isNew;

        // The next call finishes the work and removes what the dead one left behind.
        EXPECT_NE(QentSetResourceDefault(dir.Path().c_str(), "Res"), QENT_SETTINGS_FAILED);
        EXPECT_TRUE(ReadBytes(file) == rewritten);
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Res.SET"});
    }
    std::printf("[ killed   ] %s: killed at %d steps, the file was the old or the new one after each\n", c.name,
                killedAt);
    // The read, making the new file, writing it, flushing it, putting it in place, at the least.
    EXPECT_GE(killedAt, 5);
    EXPECT_TRUE(newSeen) << "no death came after the new file was in place";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustKilledRewrite,
    testing::Values(KilledCase{"Grows", "RESOURCE\n" + Repeated("\tNOTE: a line of the old file\n", 3000), 1},
                    KilledCase{"Shrinks",
                               "RESOURCE\r\n" + kSettings +
                                   Repeated("\tCSV: a long line that the setting replaces\r\n", 3000) +
                                   "\tUSE_RESERVE: MARKED_POUS\r\nEND_RESOURCE\r\n",
                               -1},
                    KilledCase{"KeepsItsLength",
                               "RESOURCE\r\n" + kSettings + Repeated("\tNOTE: kept\r\n", 5000) +
                                   "\tCSV: MARKET\r\n\tUSE_RESERVE: MARKED_POUS\r\nEND_RESOURCE\r\n",
                               0},
                    KilledCase{"LosesAlmostEverything", Repeated("RESOURCE line that the rewrite drops\r\n", 8000), -1},
                    KilledCase{"WasEmpty", "", 1}),
    test::CaseName());

}  // namespace
}  // namespace qent
