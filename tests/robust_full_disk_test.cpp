// A resource settings file rewritten on a file system that is really full: the new content goes to a
// new file beside the old one, so every rewrite that has to write gives -1 there and leaves the old
// file byte for byte, and no new file behind; a file that is already at its defaults is not written
// and comes through. The on-demand failures of the held file cover every step as well
// (resource_defaults_test); here the disk itself says no, on Linux and under Wine alike.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "case_name.h"
#include "platform/platform.h"
#include "scratch.h"
#include "settings/resource_defaults.h"
#include "text_lines.h"
#include "tiny_disk.h"

namespace qent {
namespace {

using test::Join;
using test::ReadBytes;
using test::Repeated;
using test::TinyDisk;
using test::WriteBytes;

constexpr size_t kDiskBytes = size_t{64} * 1024;

// Compares without printing files of many kilobytes: the sizes and the first byte that differs.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return testing::AssertionFailure() << "the file has " << actual.size() << " bytes, " << expected.size()
                                       << " expected; they differ from byte " << at;
}

std::string Rewritten(const std::string& old) {
    bool changed = false;
    return ForceResourceDefaults(old, platform::AnsiCodePage(), changed);
}

class RobustFullDisk : public testing::Test {
protected:
    void SetUp() override {
        if (!disk_.Mounted()) GTEST_SKIP() << disk_.Reason() << "; the on-demand failures still cover every step";
    }

    // Puts `old` into the settings file, fills the disk and forces the defaults.
    int32_t RewriteOnFullDisk(const std::string& old) {
        WriteBytes(File(), old);
        EXPECT_TRUE(SameBytes(ReadBytes(File()), old)) << "the tiny disk could not hold the old file";
        disk_.Fill();
        const int32_t result = QentSetResourceDefault(disk_.Path().c_str(), "Res");
        disk_.Unfill();
        return result;
    }

    std::string File() const { return Join(disk_.Path(), "Res.SET"); }

    // The disk holds the settings file and nothing else once the filler has gone.
    void ExpectNoStrayFile() const {
        EXPECT_EQ(test::NamesIn(disk_.Path()), std::vector<std::string>{"Res.SET"}) << "a new file was left";
    }

    TinyDisk disk_{kDiskBytes};
};

struct FullDiskCase {
    const char* name;
    const char* what;
    std::string old;
};

class RobustFullDiskCases : public RobustFullDisk, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(RobustFullDiskCases, FailsAndKeepsTheOldBytesWhereverTheNewFileRunsOutOfRoom) {
    const FullDiskCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string expected = Rewritten(c.old);
    ASSERT_NE(expected, c.old);
    EXPECT_EQ(RewriteOnFullDisk(c.old), QENT_SETTINGS_FAILED);
    EXPECT_TRUE(SameBytes(ReadBytes(File()), c.old));
    ExpectNoStrayFile();
    // With room again, the same file is rewritten whole.
    EXPECT_NE(QentSetResourceDefault(disk_.Path().c_str(), "Res"), QENT_SETTINGS_FAILED);
    EXPECT_TRUE(SameBytes(ReadBytes(File()), expected));
    ExpectNoStrayFile();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustFullDiskCases,
    testing::Values(
        FullDiskCase{"LineFeedsDouble", "bare line feeds become CR LF and double the file", Repeated("x\n", 2000)},
        FullDiskCase{"SettingsOverflowAPage", "the six settings are added to a file of one almost full page",
                     "RESOURCE\r\n" + Repeated("\tCOMMENT: 0123456789012345678901234567890123456789\r\n", 77) +
                         "END_RESOURCE\r\n"},
        FullDiskCase{"LongLineGrows", "a line of 20400 bytes grows past its pages",
                     "RESOURCE\n" + std::string(20400, 'v') + "\n"},
        FullDiskCase{"EmptyFile", "an empty file gets its first page", ""},
        FullDiskCase{"SettingsFitThePage", "the six settings are added within the file's only page",
                     "RESOURCE\r\nEND_RESOURCE\r\n"},
        FullDiskCase{"FileShrinks", "long setting lines shrink to the settings",
                     Repeated("\tBOOL8_OPTION: NO, and a long comment that the rewrite drops\r\n", 120)}),
    test::CaseName());

TEST_F(RobustFullDisk, LeavesAFileAtItsDefaultsAsItIs) {
    const std::string atDefaults = Rewritten("");
    EXPECT_EQ(RewriteOnFullDisk(atDefaults), QENT_SETTINGS_UNCHANGED);
    EXPECT_EQ(ReadBytes(File()), atDefaults);
    ExpectNoStrayFile();
}

TEST_F(RobustFullDisk, EverySizeAcrossAPageBoundaryFailsCleanly) {
    // Files from just under a page to just over it: whatever room the filler left (it takes every
    // byte it can, not only whole pages), the new file runs out of it and goes again.
    for (size_t lines = 1330; lines <= 1400; lines += 5) {
        SCOPED_TRACE(lines);
        const std::string old = "RESOURCE\r\n" + Repeated("ab\n", lines);
        EXPECT_EQ(RewriteOnFullDisk(old), QENT_SETTINGS_FAILED);
        EXPECT_TRUE(SameBytes(ReadBytes(File()), old));
        ExpectNoStrayFile();
    }
}

}  // namespace
}  // namespace qent
