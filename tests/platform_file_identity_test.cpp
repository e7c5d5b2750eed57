// The seam's file identity, on real files of a scratch folder: what a cache of file states keys on.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace qent::platform {
namespace {

using test::ScratchDir;
using test::WriteBytes;

FileIdentity IdentityAt(const std::string& path) {
    const std::optional<FileIdentity> identity = IdentifyFile(path);
    EXPECT_TRUE(identity.has_value()) << path;
    return identity.value_or(FileIdentity{});
}

// The file's modification time set to `seconds` and `fraction` (in 100-nanosecond units) since
// 1970, the finest that both builds' times hold; the value the identity then gives.
int64_t SetModificationTime(const std::string& path, int64_t seconds, int64_t fraction) {
#ifdef _WIN32
    constexpr int64_t kFrom1601To1970 = 11644473600;
    const int64_t ticks = (seconds + kFrom1601To1970) * 10000000 + fraction;
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
    return ticks;
#else
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {static_cast<time_t>(seconds), static_cast<long>(fraction * 100)}};
    EXPECT_EQ(::utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0), 0);
    return seconds * 1000000000 + fraction * 100;
#endif
}

TEST(FileIdentity, IsTheSameFromThePathAndFromEveryHandleOfTheFile) {
    ScratchDir dir;
    const std::string path = dir.File("Res1.SET");
    WriteBytes(path, "RESOURCE\r\nEND_RESOURCE\r\n");

    const FileIdentity named = IdentityAt(path);
    EXPECT_EQ(named.size, 24u);
    {
        const std::optional<InputFile> input = InputFile::Open(path);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->Identity(), std::optional<FileIdentity>(named));
    }
    std::optional<HeldFile> held = HeldFile::Open(path);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Identity(), std::optional<FileIdentity>(named));
}

TEST(FileIdentity, TwoPathsOfOneFileGiveOneIdentityAndTwoFilesTwo) {
    ScratchDir dir;
    test::MakeFolder(dir.File("sub"));
    WriteBytes(dir.File("one.txt"), "same bytes");
    WriteBytes(dir.File("two.txt"), "same bytes");
    const FileIdentity one = IdentityAt(dir.File("one.txt"));

    EXPECT_EQ(IdentityAt(dir.File("sub\\..\\one.txt")), one);
    const FileIdentity two = IdentityAt(dir.File("two.txt"));
    EXPECT_EQ(two.volume, one.volume);
    EXPECT_NE(two.file, one.file);
    EXPECT_NE(two, one);
}

#ifndef _WIN32
// Natively, a hard link and a symbolic link name the file itself.
TEST(FileIdentity, LinksToAFileGiveTheFilesIdentity) {
    ScratchDir dir;
    WriteBytes(dir.File("target.txt"), "bytes");
    std::filesystem::create_hard_link(NativePath(dir.File("target.txt")), NativePath(dir.File("hard.txt")));
    std::filesystem::create_symlink(NativePath(dir.File("target.txt")), NativePath(dir.File("soft.txt")));

    // A new link changes the file's change time: the identity is taken after both.
    const FileIdentity target = IdentityAt(dir.File("target.txt"));
    EXPECT_EQ(IdentityAt(dir.File("hard.txt")), target);
    EXPECT_EQ(IdentityAt(dir.File("soft.txt")), target);
    const std::optional<InputFile> throughLink = InputFile::Open(dir.File("soft.txt"));
    ASSERT_TRUE(throughLink);
    EXPECT_EQ(throughLink->Identity(), std::optional<FileIdentity>(target));
}
#endif

TEST(FileIdentity, AWriteChangesItAndAReplacementGivesAnotherFile) {
    ScratchDir dir;
    const std::string path = dir.File("Res1.SET");
    WriteBytes(path, "old");
    const FileIdentity before = IdentityAt(path);

    WriteBytes(path, "newer");
    const FileIdentity written = IdentityAt(path);
    EXPECT_NE(written, before);
    EXPECT_EQ(written.size, 5u);

    std::optional<HeldFile> held = HeldFile::Open(path);
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->Replace("replaced"));
    const std::optional<FileIdentity> replaced = held->Identity();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size, 8u);
    EXPECT_NE(replaced->file, written.file);
    held.reset();
    EXPECT_EQ(IdentityAt(path), *replaced);
}

// Times at the file system's full resolution: a fraction of a second that a time in seconds (or
// in microseconds) would lose is kept, in nanoseconds natively and in FILETIME units on Windows.
TEST(FileIdentity, TimesKeepTheFileSystemsFullResolution) {
    ScratchDir dir;
    const std::string path = dir.File("timed.txt");
    WriteBytes(path, "bytes");
    const FileIdentity before = IdentityAt(path);

    const int64_t expected = SetModificationTime(path, 1700000000, 1234567);
    const FileIdentity after = IdentityAt(path);
    EXPECT_EQ(after.modified, expected);
    EXPECT_NE(after.changed, 0);
    EXPECT_EQ(after.file, before.file);
    EXPECT_NE(after, before);
}

TEST(FileIdentity, NothingIsThereForAMissingFileAndForAFailedCall) {
    ScratchDir dir;
    EXPECT_EQ(IdentifyFile(dir.File("missing.txt")), std::nullopt);

    WriteBytes(dir.File("there.txt"), "bytes");
    FailPlatformCallAfter(0);
    EXPECT_EQ(IdentifyFile(dir.File("there.txt")), std::nullopt);
    const std::optional<FailedCall> failed = FailedPlatformCall();
    FailPlatformCallAfter(-1);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, PlatformCall::kIdentify);
    EXPECT_EQ(failed->path, dir.File("there.txt"));
    EXPECT_TRUE(IdentifyFile(dir.File("there.txt")));
}

}  // namespace
}  // namespace qent::platform
