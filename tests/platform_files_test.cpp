// The file services of the seam, on real files of a scratch folder, with the same expectations on
// both builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scratch.h"

namespace qent::platform {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

const std::string kBinary("a\0b\r\n\xFF\0", 7);

TEST(ReadWholeFile, GivesTheBytesOrNothing) {
    ScratchDir dir;
    WriteBytes(dir.File("empty.bin"), "");
    WriteBytes(dir.File("binary.bin"), kBinary);
    test::MakeFolder(dir.File("folder"));

    EXPECT_EQ(ReadWholeFile(dir.File("missing.bin")), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.File("folder")), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.File("empty.bin")), std::optional<std::string>(""));
    EXPECT_EQ(ReadWholeFile(dir.File("binary.bin")), std::optional<std::string>(kBinary));
}

TEST(CopyFileReplacing, ReplacesTheDestinationWithTheSourceBytes) {
    ScratchDir dir;
    WriteBytes(dir.File("from.bin"), kBinary);
    WriteBytes(dir.File("to.bin"), "older and longer content");

    EXPECT_TRUE(CopyFileReplacing(dir.File("from.bin"), dir.File("to.bin")));
    EXPECT_EQ(ReadBytes(dir.File("to.bin")), kBinary);
    EXPECT_EQ(ReadBytes(dir.File("from.bin")), kBinary);
}

TEST(CopyFileReplacing, FailsWithoutSourceOrDestinationFolder) {
    ScratchDir dir;
    WriteBytes(dir.File("from.bin"), kBinary);
    WriteBytes(dir.File("to.bin"), "kept");

    EXPECT_FALSE(CopyFileReplacing(dir.File("missing.bin"), dir.File("to.bin")));
    EXPECT_EQ(ReadBytes(dir.File("to.bin")), "kept");
    EXPECT_FALSE(CopyFileReplacing(dir.File("from.bin"), dir.File("no folder\\to.bin")));
    EXPECT_FALSE(test::Exists(dir.File("no folder")));
}

TEST(AppendToFile, MakesMissingFoldersAndAppends) {
    ScratchDir dir;
    const std::string log = dir.File("one\\two\\log.txt");

    EXPECT_TRUE(AppendToFile(log, "first\r\n"));
    EXPECT_TRUE(AppendToFile(log, std::string("second\0", 7)));
    EXPECT_EQ(ReadBytes(log), std::string("first\r\nsecond\0", 14));
}

TEST(AppendToFile, FailsWhereAFileStandsInForAFolder) {
    ScratchDir dir;
    WriteBytes(dir.File("plain.txt"), "x");

    EXPECT_FALSE(AppendToFile(dir.File("plain.txt\\log.txt"), "entry"));
    EXPECT_EQ(ReadBytes(dir.File("plain.txt")), "x");
}

TEST(AppendToFileCp932, MakesAFolderWhoseNameEndsInABackslashTrailByte) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    ScratchDir dir;
    std::error_code failed;
    if (!std::filesystem::create_directory(std::filesystem::path(dir.Path()) / std::filesystem::u8path("\xE8\xA1\xA8"),
                                           failed))
        GTEST_SKIP() << "this system cannot name a file outside ASCII (under Wine: the locale is not installed)";
    // 0x95 0x5C is one character whose second byte is a backslash: no folder ends there.
    const std::string folder = dir.Path() + "\\\x95\\data";
    ASSERT_TRUE(AppendToFile(folder + "\\log.txt", "entry"));

    EXPECT_EQ(ReadWholeFile(folder + "\\log.txt"), std::optional<std::string>("entry"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 2u) << "a folder was made from the first byte of a double-byte character";
}

// ---- HeldFile ----------------------------------------------------------------------------------

TEST(HeldFile, OpensOnlyAnExistingWritableFile) {
    ScratchDir dir;
    test::MakeFolder(dir.File("folder"));

    EXPECT_FALSE(HeldFile::Open(dir.File("missing.txt")).has_value());
    EXPECT_FALSE(HeldFile::Open(dir.File("folder")).has_value());
    EXPECT_FALSE(test::Exists(dir.File("missing.txt")));
}

TEST(HeldFile, DoesNotOpenAReadOnlyFile) {
    ScratchDir dir;
    const std::string path = dir.File("locked.txt");
    WriteBytes(path, "content");
    test::MakeReadOnly(path);
    if (std::ofstream(path, std::ios::binary | std::ios::app)) {
        GTEST_SKIP() << "the file is still writable: running as root, which permission bits do not stop";
    }

    EXPECT_FALSE(HeldFile::Open(path).has_value());
    EXPECT_EQ(ReadBytes(path), "content");
}

TEST(HeldFile, KeepsEveryOtherOpenOutUntilItIsClosed) {
    ScratchDir dir;
    const std::string path = dir.File("settings.SET");
    WriteBytes(path, "content");
    {
        std::optional<HeldFile> held = HeldFile::Open(path);
        ASSERT_TRUE(held.has_value());
        EXPECT_FALSE(HeldFile::Open(path).has_value());
        // A moved-from object no longer holds the file; the one it moved to still does.
        HeldFile moved(std::move(*held));
        held.reset();
        EXPECT_FALSE(HeldFile::Open(path).has_value());
    }
    EXPECT_TRUE(HeldFile::Open(path).has_value());
}

std::string Content(HeldFile& file) {
    std::string content = "<read failed>";
    file.ReadAll(content);
    return content;
}

TEST(HeldFile, ReadsWritesReservesAndResizesInPlace) {
    ScratchDir dir;
    const std::string path = dir.File("file.bin");
    WriteBytes(path, "0123456789");
    {
        std::optional<HeldFile> file = HeldFile::Open(path);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(Content(*file), "0123456789");

        ASSERT_TRUE(file->WriteAt(2, "ab"));
        EXPECT_EQ(Content(*file), "01ab456789");  // nothing cut after what was written
        ASSERT_TRUE(file->Resize(4));
        EXPECT_EQ(Content(*file), "01ab");

        // Room is taken as zeros after the old bytes; a smaller reservation changes nothing.
        ASSERT_TRUE(file->Reserve(8));
        EXPECT_EQ(Content(*file), std::string("01ab\0\0\0\0", 8));
        ASSERT_TRUE(file->Reserve(3));
        EXPECT_EQ(Content(*file).size(), 8u);
        ASSERT_TRUE(file->WriteAt(4, "WXYZ"));
        EXPECT_EQ(Content(*file), "01abWXYZ");

        ASSERT_TRUE(file->Resize(10));
        EXPECT_EQ(Content(*file), std::string("01abWXYZ\0\0", 10));
        ASSERT_TRUE(file->Resize(6));
        EXPECT_TRUE(file->Flush());
    }
    EXPECT_EQ(ReadBytes(path), "01abWX");
}

TEST(HeldFile, ReadsAndEmptiesAnEmptyFile) {
    ScratchDir dir;
    const std::string path = dir.File("empty.bin");
    WriteBytes(path, "");
    std::optional<HeldFile> file = HeldFile::Open(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(Content(*file), "");
    EXPECT_TRUE(file->Reserve(0));
    EXPECT_TRUE(file->WriteAt(0, ""));
    EXPECT_TRUE(file->Resize(0));
    EXPECT_EQ(Content(*file), "");
}

// Switches the injected fault off again whatever the test did.
struct FaultSwitch {
    ~FaultSwitch() { FailHeldFileOperationAfter(-1); }
};

TEST(HeldFileFault, FailsExactlyTheOperationAfterTheCountOnce) {
    ScratchDir dir;
    const std::string path = dir.File("file.bin");
    WriteBytes(path, "abc");
    std::optional<HeldFile> file = HeldFile::Open(path);
    ASSERT_TRUE(file.has_value());
    FaultSwitch off;

    std::string content;
    const std::vector<std::function<bool()>> operations = {
        [&] { return file->ReadAll(content); }, [&] { return file->Reserve(6); },
        [&] { return file->WriteAt(0, "xyz"); }, [&] { return file->Resize(3); }, [&] { return file->Flush(); }};
    for (int failing = 0; failing < static_cast<int>(operations.size()); ++failing) {
        FailHeldFileOperationAfter(failing);
        for (int run = 0; run < 2; ++run) {  // the second round: the fault has been used up
            for (size_t k = 0; k < operations.size(); ++k)
                EXPECT_EQ(operations[k](), run == 1 || static_cast<int>(k) != failing)
                    << "operation " << k << " with the fault after " << failing << ", round " << run;
        }
    }
    FailHeldFileOperationAfter(-1);
    for (const auto& operation : operations) EXPECT_TRUE(operation());
}

}  // namespace
}  // namespace qent::platform
