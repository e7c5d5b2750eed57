// How a path that a user names (a commit's file) is matched with the paths that a unit may touch:
// whole, `/` the same as `\`, ASCII case folded only where the file system folds it.
#include <gtest/gtest.h>

#include <string>

#include "api/engine.h"
#include "platform/platform.h"

namespace qent {
namespace {

struct NamedFileCase {
    const char* named;
    const char* touched;
    bool same;  // on Linux
    bool sameOnWindows;
};

TEST(NamedFileKey, ComparesPathsWholeWithEitherSeparatorAndCaseOnlyOnWindows) {
    const NamedFileCase cases[] = {
        {"/p/C/Conf1/R/Res1/Res1.SET", "/p\\C\\Conf1\\R\\Res1\\Res1.SET", true, true},
        {"C:\\p\\C\\Conf1\\R\\Res1\\Fast.set", "C:/p/C/Conf1/R/Res1/Fast.set", true, true},
        {"/p/C/Conf1/R/Res1/res1.set", "/p\\C\\Conf1\\R\\Res1\\Res1.SET", false, true},
        // Whole: no trailing dot dropped, no part of a path taken for it.
        {"/p/C/Conf1/R/Res1/Res1.SET.", "/p\\C\\Conf1\\R\\Res1\\Res1.SET", false, false},
        {"/p/C/Conf1/R/Res1", "/p\\C\\Conf1\\R\\Res1\\Res1.SET", false, false},
        {"/p/C/Conf1/R/Res1/Res1.SET.orig", "/p\\C\\Conf1\\R\\Res1\\Res1.SET", false, false},
        // Letters beyond ASCII keep their case everywhere.
        {"/p/\xE9.set", "/p/\xC9.set", false, false},
    };
    const bool windows = platform::FileNamesFoldCase();
    for (const NamedFileCase& c : cases)
        EXPECT_EQ(engine::NamedFileKey(c.named) == engine::NamedFileKey(c.touched), windows ? c.sameOnWindows : c.same)
            << c.named << " against " << c.touched;
}

// The trail byte of a double-byte character is neither a letter to fold nor a separator.
TEST(NamedFileKey, KeepsTrailBytesAsTheyAreCp932) {
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    EXPECT_NE(engine::NamedFileKey("P\\\x83\x61"), engine::NamedFileKey("P\\\x83\x41"));
    EXPECT_EQ(engine::NamedFileKey("P\\\x95\\"), std::string("P\\\x95\\"));
    EXPECT_EQ(engine::NamedFileKey("P\\\x83\x61/x") == engine::NamedFileKey("p\\\x83\x61\\X"),
              platform::FileNamesFoldCase());
}

}  // namespace
}  // namespace qent
