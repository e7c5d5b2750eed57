// The copy of a file over another (the revision copy), on real files of a scratch folder: through
// a new file beside the destination and a rename, on both builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_protection.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"

namespace qent::platform {
namespace {

using test::NamesIn;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

const std::string kNewFile = "to.txt" + std::string(HeldFile::kNewFileSuffix);

class CopyOver : public testing::Test {
protected:
    void SetUp() override {
        WriteBytes(From(), "the new revision\r\n");
        WriteBytes(To(), "the old revision, which was longer\r\n");
    }
    std::string From() const { return dir_.File("from.txt"); }
    std::string To() const { return dir_.File("to.txt"); }
    std::vector<std::string> Names() const { return NamesIn(dir_.Path()); }

    ScratchDir dir_;
};

// A source of more than one piece, so that the copy takes several reads and writes.
TEST_F(CopyOver, FailsAtEveryStepWithTheOldCopyKeptAndNoNewFileLeft) {
    const std::string source(200000, 'n');
    WriteBytes(From(), source);
    int steps = 0;
    for (; steps < 50; ++steps) {
        SCOPED_TRACE("failing the platform call after " + std::to_string(steps));
        FailPlatformCallAfter(steps);
        const bool copied = CopyFileReplacing(From(), To());
        const std::optional<FailedCall> failed = FailedPlatformCall();
        FailPlatformCallAfter(-1);
        if (!failed) {
            EXPECT_TRUE(copied);
            EXPECT_EQ(ReadBytes(To()), source);
            break;
        }
        EXPECT_EQ(failed->kind, PlatformCall::kCopy);
        EXPECT_FALSE(copied);
        EXPECT_EQ(ReadBytes(To()), "the old revision, which was longer\r\n");
        EXPECT_EQ(Names(), (std::vector<std::string>{"from.txt", "to.txt"}));
    }
    // The call itself, five reads (four pieces and the end), the flush and the rename.
    EXPECT_EQ(steps, 8);
}

// The comparison of a copy with the bytes the caller gives: true only for exactly those, over
// sources of one piece and of several.
TEST_F(CopyOver, TellsWhetherTheCopyHoldsExactlyTheBytesGiven) {
    const std::string pieces(200000, 'p');
    std::string lateDifference = pieces;
    lateDifference[150000] = 'q';
    struct Case {
        const char* what;
        std::string source;
        std::string compared;
        bool same;
    };
    const Case cases[] = {
        {"the same bytes", "Rev 1\r\n", "Rev 1\r\n", true},
        {"both empty", "", "", true},
        {"a source that is longer", "Rev 1\r\n", "Rev 1", false},
        {"a source that is shorter", "Rev 1", "Rev 1\r\n", false},
        {"an empty source", "", "Rev 1", false},
        {"one byte differs", "Rev 1\r\n", "Rev 2\r\n", false},
        {"the same bytes, several pieces", pieces, pieces, true},
        {"a difference in a later piece", pieces, lateDifference, false},
        {"the first piece alone", pieces, pieces.substr(0, 65536), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(From(), c.source);
        CopyComparison compare{c.compared, !c.same};
        EXPECT_TRUE(CopyFileReplacing(From(), To(), &compare));
        EXPECT_EQ(compare.same, c.same);
        EXPECT_EQ(ReadBytes(To()), c.source);
    }
}

// A copy that fails says nothing is the same, whatever it was told before.
TEST_F(CopyOver, AFailedCopyIsNotTheSame) {
    std::filesystem::remove(std::filesystem::u8path(From()));
    CopyComparison compare{"the old revision, which was longer\r\n", true};
    EXPECT_FALSE(CopyFileReplacing(From(), To(), &compare));
    EXPECT_FALSE(compare.same);
}

// Also one that had already taken a read-only source's attributes (Windows) or mode (Linux).
TEST_F(CopyOver, RemovesTheNewFileThatAKilledCopyLeft) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        WriteBytes(dir_.File(kNewFile), "half of a revision fi");
        if (readOnly) test::MakeReadOnly(dir_.File(kNewFile));
        EXPECT_TRUE(CopyFileReplacing(From(), To()));
        EXPECT_EQ(ReadBytes(To()), "the new revision\r\n");
        EXPECT_EQ(Names(), (std::vector<std::string>{"from.txt", "to.txt"}));
    }
}

TEST_F(CopyOver, LeavesTheNewFileOfACopyUnderWayAlone) {
    WriteBytes(dir_.File(kNewFile), "another copy's first bytes");
    {
        // Held as the copy that writes it holds it.
        const std::optional<HeldFile> underWay = HeldFile::Open(dir_.File(kNewFile));
        ASSERT_TRUE(underWay.has_value());
        EXPECT_FALSE(CopyFileReplacing(From(), To()));
        EXPECT_EQ(ReadBytes(To()), "the old revision, which was longer\r\n");
    }
    EXPECT_EQ(ReadBytes(dir_.File(kNewFile)), "another copy's first bytes");
}

TEST_F(CopyOver, MakesAFirstCopy) {
    std::filesystem::remove(std::filesystem::u8path(To()));
    EXPECT_TRUE(CopyFileReplacing(From(), To()));
    EXPECT_EQ(ReadBytes(To()), "the new revision\r\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"from.txt", "to.txt"}));
}

// Windows: the copy takes its source's attributes, as CopyFileA gives them; Linux: the copy keeps
// what the file it replaces had, as a copy over it did.
TEST_F(CopyOver, KeepsTheProtectionThatACopyOverTheFileGives) {
#ifdef _WIN32
    test::ProtectUnusually(From());
    const std::string protection = test::ProtectionOf(From());
#else
    test::ProtectUnusually(To());
    const std::string protection = test::ProtectionOf(To());
#endif
    ASSERT_TRUE(CopyFileReplacing(From(), To()));
    EXPECT_EQ(test::ProtectionOf(To()), protection);
    EXPECT_EQ(ReadBytes(To()), "the new revision\r\n");
}

// As a plain user, whom the permission bits keep out.
TEST_F(CopyOver, LeavesAWriteProtectedCopy) {
    test::MakeReadOnly(To());
    EXPECT_FALSE(CopyFileReplacing(From(), To()));
    EXPECT_EQ(ReadBytes(To()), "the old revision, which was longer\r\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"from.txt", "to.txt"}));
}

#ifndef _WIN32
// As a plain user: a folder in which no new file can be made (a Windows folder's read-only
// attribute keeps nobody from making one) gets the copy over the file itself.
TEST_F(CopyOver, CopiesInPlaceInAWriteProtectedFolder) {
    test::MakeTreeReadOnly(dir_.Path());
    std::filesystem::permissions(To(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    EXPECT_TRUE(CopyFileReplacing(From(), To()));
    EXPECT_EQ(ReadBytes(To()), "the new revision\r\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"from.txt", "to.txt"}));
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}
#endif

}  // namespace
}  // namespace qent::platform
