// A resource settings file rewritten on a file system that is really full: every rewrite that needs
// more room than is left gives -1 and leaves the old file byte for byte; one that fits in the room
// the file already has goes through. The on-demand failures of the held file cover every step as
// well (resource_defaults_test); here the disk itself says no, on Linux and under Wine alike.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"
#include "scratch.h"
#include "settings/resource_defaults.h"
#include "tiny_disk.h"

namespace qent {
namespace {

using test::Join;
using test::ReadBytes;
using test::TinyDisk;
using test::WriteBytes;

constexpr size_t kDiskBytes = size_t{64} * 1024;
constexpr size_t kPageBytes = 4096;  // a tmpfs gives a file whole pages

size_t Pages(const std::string& text) {
    return (text.size() + kPageBytes - 1) / kPageBytes;
}

std::string Repeated(const std::string& line, size_t times) {
    std::string text;
    for (size_t k = 0; k < times; ++k) text += line;
    return text;
}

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

    TinyDisk disk_{kDiskBytes};
};

struct FullDiskCase {
    const char* name;
    const char* what;
    std::string old;
    bool needsMoreRoom;  // the new text needs room that a full disk does not have
};

class RobustFullDiskCases : public RobustFullDisk, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(RobustFullDiskCases, FailsAndKeepsTheOldBytesOrRewritesWithinTheFilesRoom) {
    const FullDiskCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string expected = Rewritten(c.old);
    ASSERT_EQ(c.needsMoreRoom, Pages(expected) > Pages(c.old)) << "the case does not fit its description";
    const int32_t result = RewriteOnFullDisk(c.old);
    if (c.needsMoreRoom) {
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(SameBytes(ReadBytes(File()), c.old));
    } else {
        EXPECT_NE(result, -1);
        EXPECT_TRUE(SameBytes(ReadBytes(File()), expected));
    }
    // With room again, the same file is rewritten whole.
    EXPECT_NE(QentSetResourceDefault(disk_.Path().c_str(), "Res"), -1);
    EXPECT_TRUE(SameBytes(ReadBytes(File()), expected));
}

// A file takes whole pages of the tmpfs (4 KiB): growing within its last page needs no room.
INSTANTIATE_TEST_SUITE_P(
    Table, RobustFullDiskCases,
    testing::Values(
        FullDiskCase{"LineFeedsDouble", "bare line feeds become CR LF and double the file", Repeated("x\n", 2000),
                     true},
        FullDiskCase{"SettingsOverflowAPage", "the six settings are added to a file of one almost full page",
                     "RESOURCE\r\n" + Repeated("\tCOMMENT: 0123456789012345678901234567890123456789\r\n", 77) +
                         "END_RESOURCE\r\n",
                     true},
        FullDiskCase{"LongLineGrows", "a line of 20400 bytes grows past its pages",
                     "RESOURCE\n" + std::string(20400, 'v') + "\n", true},
        FullDiskCase{"EmptyFile", "an empty file gets its first page", "", true},
        FullDiskCase{"SettingsFitThePage", "the six settings are added within the file's only page",
                     "RESOURCE\r\nEND_RESOURCE\r\n", false},
        FullDiskCase{"FileShrinks", "long setting lines shrink to the settings",
                     Repeated("\tBOOL8_OPTION: NO, and a long comment that the rewrite drops\r\n", 120), false}),
    [](const testing::TestParamInfo<FullDiskCase>& param) { return std::string(param.param.name); });

TEST_F(RobustFullDisk, EverySizeAcrossAPageBoundaryFailsCleanlyOrWritesWhole) {
    // Files from just under a page to just over it, each written on a full disk: a rewrite whose
    // text needs a page more than the file has must fail and keep the old bytes.
    for (size_t lines = 1330; lines <= 1400; lines += 5) {
        SCOPED_TRACE(lines);
        const std::string old = "RESOURCE\r\n" + Repeated("ab\n", lines);
        const std::string expected = Rewritten(old);
        const int32_t result = RewriteOnFullDisk(old);
        const std::string now = ReadBytes(File());
        EXPECT_TRUE(SameBytes(now, result == -1 ? old : expected));
        if (Pages(expected) > Pages(old)) {
            EXPECT_EQ(result, -1) << "a rewrite that needs another page cannot succeed on a full disk";
        }
    }
}

}  // namespace
}  // namespace qent
