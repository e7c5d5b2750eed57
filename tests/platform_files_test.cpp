// The file services of the seam, on real files of a scratch folder, with the same expectations on
// both builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "file_protection.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qent::platform {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Checks path rooting, whole-file reads, copies and appends, then HeldFile, which keeps a file
// open exclusively while its content is read and replaced. Each test that touches files prepares
// its own ScratchDir, calls the service and usually looks at the disk again, so a call is judged
// by its effect as well as by its result. Many HeldFile tests keep the object in an inner block,
// so that the checks after it run once the destructor has let the file go. The length 7 given for
// kBinary is needed: without it the string would end at the first zero byte and hold just "a".
const std::string kBinary("a\0b\r\n\xFF\0", 7);

// A path with '/' separators is rooted as the platform's file system reads it: a drive, a colon
// and a separator on Windows, a separator first on Linux; anything else is relative (a drive
// without a separator is relative to that drive's current folder).
TEST(IsRootedPath, TakesThePlatformsRoot) {
    struct Case {
        const char* path;
        bool rooted;
    };
#ifdef _WIN32
    const Case cases[] = {{"C:/Proj/Plant.ini", true}, {"c:/", true}, {"/Proj", false}, {"C:Proj", false},
                          {"Proj/Plant.ini", false},   {"C:", false}, {"", false}};
#else
    const Case cases[] = {
        {"/proj/Plant.ini", true}, {"/", true}, {"C:/Proj", false}, {"proj/Plant.ini", false}, {"", false}};
#endif
    for (const Case& c : cases) EXPECT_EQ(IsRootedPath(c.path), c.rooted) << c.path;
}

TEST(ReadWholeFile, GivesTheBytesOrNothing) {
    ScratchDir dir;
    WriteBytes(dir.File("empty.bin"), "");
    WriteBytes(dir.File("binary.bin"), kBinary);
    // A folder exists but has no bytes to give, so it must read like a missing file and not like
    // an empty one.
    test::MakeFolder(dir.File("folder"));

    EXPECT_EQ(ReadWholeFile(dir.File("missing.bin")), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.File("folder")), std::nullopt);
    // An empty file gives an optional that holds an empty string, which is not equal to
    // std::nullopt; callers can tell "empty" from "not readable" by this.
    EXPECT_EQ(ReadWholeFile(dir.File("empty.bin")), std::optional<std::string>(""));
    EXPECT_EQ(ReadWholeFile(dir.File("binary.bin")), std::optional<std::string>(kBinary));
}

TEST(CopyFileReplacing, ReplacesTheDestinationWithTheSourceBytes) {
    ScratchDir dir;
    WriteBytes(dir.File("from.bin"), kBinary);
    // The old content has 24 bytes and the source 7, so a copy that wrote over the start without
    // cutting the rest would leave 17 old bytes behind.
    WriteBytes(dir.File("to.bin"), "older and longer content");

    EXPECT_TRUE(CopyFileReplacing(dir.File("from.bin"), dir.File("to.bin")));
    EXPECT_EQ(ReadBytes(dir.File("to.bin")), kBinary);
    EXPECT_EQ(ReadBytes(dir.File("from.bin")), kBinary);
}

TEST(CopyFileReplacing, FailsWithoutSourceOrDestinationFolder) {
    ScratchDir dir;
    WriteBytes(dir.File("from.bin"), kBinary);
    WriteBytes(dir.File("to.bin"), "kept");

    // A copy that fails for want of a source must not have emptied the destination on the way.
    EXPECT_FALSE(CopyFileReplacing(dir.File("missing.bin"), dir.File("to.bin")));
    EXPECT_EQ(ReadBytes(dir.File("to.bin")), "kept");
    EXPECT_FALSE(CopyFileReplacing(dir.File("from.bin"), dir.File("no folder\\to.bin")));
    // Unlike AppendToFile, a copy does not make the missing folders of its destination.
    EXPECT_FALSE(test::Exists(dir.File("no folder")));
}

TEST(AppendToFile, MakesMissingFoldersAndAppends) {
    ScratchDir dir;
    const std::string log = dir.File("one\\two\\log.txt");

    // Neither "one" nor "two" exists yet, so this call has to make both levels and the file; the
    // next one finds them in place.
    EXPECT_TRUE(AppendToFile(log, "first\r\n"));
    // The explicit length carries the zero byte along: 7 bytes of the first entry and 7 of this
    // one make the 14 compared below, with nothing added between entries.
    EXPECT_TRUE(AppendToFile(log, std::string("second\0", 7)));
    EXPECT_EQ(ReadBytes(log), std::string("first\r\nsecond\0", 14));
}

TEST(AppendToFile, FailsWhereAFileStandsInForAFolder) {
    ScratchDir dir;
    WriteBytes(dir.File("plain.txt"), "x");

    // The path needs plain.txt to be a folder. The call has to report failure and must neither
    // replace the file nor write into it.
    EXPECT_FALSE(AppendToFile(dir.File("plain.txt\\log.txt"), "entry"));
    EXPECT_EQ(ReadBytes(dir.File("plain.txt")), "x");
}

TEST(AppendToFileCp932, MakesAFolderWhoseNameEndsInABackslashTrailByte) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    ScratchDir dir;
    std::error_code failed;
    // The UTF-8 bytes name the character U+8868, which code page 932 writes as 0x95 0x5C. Making
    // it through the wide or native name first shows whether the system can store such a name at
    // all; the error_code overload returns false where it cannot, instead of throwing.
    if (!std::filesystem::create_directory(std::filesystem::path(dir.Path()) / std::filesystem::u8path("\xE8\xA1\xA8"),
                                           failed))
        GTEST_SKIP() << "this system cannot name a file outside ASCII (under Wine: the locale is not installed)";
    // 0x95 0x5C is one character whose second byte is a backslash: no folder ends there.
    const std::string folder = dir.Path() + "\\\x95\\data";
    // As 0x5C belongs to the character, the folder's name is that character followed directly by
    // "data", with no separator between them.
    ASSERT_TRUE(AppendToFile(folder + "\\log.txt", "entry"));

    EXPECT_EQ(ReadWholeFile(folder + "\\log.txt"), std::optional<std::string>("entry"));
    // The two entries are the folder made for the probe and the one that AppendToFile made beside
    // it. Splitting the path at the byte 0x5C would add a folder named by the lone byte 0x95.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 2u) << "a folder was made from the first byte of a double-byte character";
}

// ---- HeldFile ----------------------------------------------------------------------------------

TEST(HeldFile, HoldsOnlyAnExistingRegularFile) {
    ScratchDir dir;
    test::MakeFolder(dir.File("folder"));
    std::vector<std::string> notFiles = {dir.File("missing.txt"), dir.File("folder")};
#ifdef _WIN32
    notFiles.push_back(dir.File("NUL.SET"));  // a device name in any folder
#else
    // No process has the other end of the fifo open, so an Open that waited for one would hang
    // here instead of returning.
    const std::string fifo = dir.File("fifo.SET");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    notFiles.insert(notFiles.end(), {fifo, "/dev/null", "/dev/zero"});
#endif
    for (const std::string& path : notFiles) EXPECT_FALSE(HeldFile::Open(path).has_value()) << path;
    // Trying to hold a missing file must not create it.
    EXPECT_FALSE(test::Exists(dir.File("missing.txt")));
}

TEST(HeldFile, DoesNotOpenAReadOnlyFile) {
    ScratchDir dir;
    const std::string path = dir.File("locked.txt");
    WriteBytes(path, "content");
    test::MakeReadOnly(path);
    // Opening for append neither cuts nor writes anything, so this probe leaves the content as it
    // is for the check at the end.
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
        // The second Open comes from the same process, so the hold has to work between two objects
        // of one program too.
        EXPECT_FALSE(HeldFile::Open(path).has_value());
        // A moved-from object no longer holds the file; the one it moved to still does.
        HeldFile moved(std::move(*held));
        // This destroys the emptied object while the other lives on. If its destructor still
        // closed the file, the Open below would succeed.
        held.reset();
        EXPECT_FALSE(HeldFile::Open(path).has_value());
    }
    EXPECT_TRUE(HeldFile::Open(path).has_value());
}

#ifndef _WIN32
// A whole-file write lock of the kind fcntl takes, on a descriptor of its own.
int RecordLock(int fd, short type) {
    struct flock whole = {};
    whole.l_type = type;
    // The start and length stay zero from the initialiser; a length of zero reaches to the end of
    // the file, however far it grows.
    whole.l_whence = SEEK_SET;
    // F_SETLK returns -1 at once when another lock is in the way, where F_SETLKW would wait and
    // hang the test.
    return ::fcntl(fd, F_SETLK, &whole);
}

TEST(HeldFile, KeepsOutProgramsThatLockWithFcntl) {
    ScratchDir dir;
    const std::string path = dir.File("settings.SET");
    WriteBytes(path, "content");
    const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // Record locks and the hold's open-file-description lock conflict even within one process.
    ASSERT_EQ(RecordLock(other, F_WRLCK), 0);
    EXPECT_FALSE(HeldFile::Open(path).has_value());
    // The record lock has to go first, or the Open below would be refused just as the one above
    // was.
    ASSERT_EQ(RecordLock(other, F_UNLCK), 0);
    {
        std::optional<HeldFile> held = HeldFile::Open(path);
        ASSERT_TRUE(held.has_value());
        EXPECT_NE(RecordLock(other, F_WRLCK), 0);
        // Even a shared lock is refused, so the hold is exclusive and not a read lock.
        EXPECT_NE(RecordLock(other, F_RDLCK), 0);
        // After this the descriptor in other still refers to the file that was replaced, so the
        // lock on the new one can be tested only through a descriptor opened afresh.
        ASSERT_TRUE(held->Replace("new"));
        // The new file is held as the old one was.
        const int reopened = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(reopened, 0);
        EXPECT_NE(RecordLock(reopened, F_WRLCK), 0);
        ::close(reopened);
    }
    ::close(other);
    EXPECT_EQ(ReadBytes(path), "new");
}
#endif

// The result of ReadAll is dropped on purpose: the content starts as a marker that no test
// expects, so a failed read that leaves it alone shows as a mismatch in the caller.
std::string Content(HeldFile& file) {
    std::string content = "<read failed>";
    file.ReadAll(content);
    return content;
}

TEST(HeldFile, ReplacesTheContentAndHoldsTheNewFileInstead) {
    ScratchDir dir;
    const std::string path = dir.File("file.SET");
    WriteBytes(path, kBinary);
    {
        std::optional<HeldFile> file = HeldFile::Open(path);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(Content(*file), kBinary);
        ASSERT_TRUE(file->Replace("0123456789"));
        // The content goes from 7 bytes to 10, to none and to 11. Reading after each of the first
        // two replacements shows that the object has moved on to the new file and reads it from
        // its start.
        EXPECT_EQ(Content(*file), "0123456789");
        EXPECT_FALSE(HeldFile::Open(path).has_value());
        ASSERT_TRUE(file->Replace(""));
        EXPECT_EQ(Content(*file), "");
        ASSERT_TRUE(file->Replace(kBinary + "more"));
    }
    EXPECT_EQ(ReadBytes(path), kBinary + "more");
    // Nothing may remain beside the file: the new files of all three replacements have taken its
    // name.
    EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"file.SET"});
}

TEST(HeldFile, AReplacementInPiecesIsPutInPlaceWholeOrNotAtAll) {
    ScratchDir dir;
    const std::string path = dir.File("file.SET");
    WriteBytes(path, "old");
    {
        std::optional<HeldFile> file = HeldFile::Open(path);
        ASSERT_TRUE(file.has_value());
        // Write and CommitReplace are valid only between a successful BeginReplace and its commit;
        // outside that they fail and change nothing.
        EXPECT_FALSE(file->Write("nothing begun"));
        EXPECT_FALSE(file->CommitReplace());
        ASSERT_TRUE(file->BeginReplace());
        EXPECT_FALSE(file->BeginReplace()) << "one replacement at a time";
        ASSERT_TRUE(file->Write("new "));
        // An empty piece counts as a success and adds nothing.
        ASSERT_TRUE(file->Write(""));
        ASSERT_TRUE(file->Write("bytes"));
        EXPECT_EQ(Content(*file), "old") << "the held file is the old one until the commit";
        ASSERT_TRUE(file->CommitReplace());
        // A replacement left unfinished when the object goes is removed.
        ASSERT_TRUE(file->BeginReplace());
        ASSERT_TRUE(file->Write("never in place"));
    }
    EXPECT_EQ(ReadBytes(path), "new bytes");
    EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"file.SET"});
}

TEST(HeldFile, ReplaceKeepsTheFilesProtection) {
    ScratchDir dir;
    const std::string path = dir.File("file.SET");
    WriteBytes(path, "old");
    test::ProtectUnusually(path);
    // A replacement is a new file, which would get the folder's or process's default protection
    // unless the old one's is carried over; hence the comparison from before to after.
    const std::string protection = test::ProtectionOf(path);
    {
        std::optional<HeldFile> file = HeldFile::Open(path);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->Replace("new"));
    }
    EXPECT_EQ(test::ProtectionOf(path), protection);
    EXPECT_EQ(ReadBytes(path), "new");
}

#ifndef _WIN32
TEST(HeldFile, ReplacesTheFileALinkNamesAndLeavesTheLink) {
    ScratchDir dir;
    test::MakeFolder(dir.File("elsewhere"));
    const std::string target = dir.File("elsewhere/file.SET");
    const std::string link = dir.File("file.SET");
    WriteBytes(target, "old");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    {
        std::optional<HeldFile> file = HeldFile::Open(link);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->Replace("new"));
    }
    struct stat status;
    // lstat looks at the link itself; stat would follow it and report the target, hiding a link
    // that had been replaced by a regular file.
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(test::NamesIn(dir.File("elsewhere")), std::vector<std::string>{"file.SET"});
}
#endif

TEST(HeldFile, ReplaceNeverOverwritesWhatHasTheNewFilesName) {
    ScratchDir dir;
    const std::string path = dir.File("file.SET");
    const std::string inTheWay = path + std::string(HeldFile::kNewFileSuffix);
    WriteBytes(path, "old");
    test::MakeFolder(inTheWay);  // a folder: holding the file cannot remove it as it removes a file
    // The file inside keeps the folder from being empty, so a removal that also takes empty
    // folders cannot clear the name either.
    WriteBytes(test::Join(inTheWay, "inside"), "kept");
    {
        std::optional<HeldFile> file = HeldFile::Open(path);
        ASSERT_TRUE(file.has_value());
        // What stands in the way does not stop Open; only the replacement fails, and the old
        // content stays.
        EXPECT_FALSE(file->Replace("new"));
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(ReadBytes(test::Join(inTheWay, "inside")), "kept");
}

TEST(HeldFile, HoldingRemovesTheNewFileThatADeadReplaceLeft) {
    ScratchDir dir;
    const std::string path = dir.File("file.SET");
    WriteBytes(path, "old");
    WriteBytes(path + std::string(HeldFile::kNewFileSuffix), "half of the new");
    // Open alone clears the leftover; no replacement has to be started for it.
    std::optional<HeldFile> file = HeldFile::Open(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"file.SET"});
    EXPECT_EQ(Content(*file), "old");
}

// Switches the injected fault off again whatever the test did.
struct FaultSwitch {
    ~FaultSwitch() { FailHeldFileOperationAfter(-1); }
};

TEST(HeldFileFault, FailsExactlyTheStepAfterTheCountOnceAndLeavesTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.File("file.SET");
    FaultSwitch off;
    // The read, then the steps of a Replace: make, write, flush, put in place, flush the folder.
    // Once the new file is in place the call has done its work; the folder's flush cannot undo it.
    const bool readWorks[] = {false, true, true, true, true, true};
    // With failing at 0 the read uses up the fault and the replacement works. With 3 the read,
    // make and write pass and the flush fails, so "abc" stays. With 5 only the folder's flush
    // fails, and Replace still reports success.
    const bool replaceWorks[] = {true, false, false, false, false, true};
    for (int failing = 0; failing < 6; ++failing) {
        SCOPED_TRACE(failing);
        // Each round starts from "abc" again, as the round before ended by writing "again".
        WriteBytes(path, "abc");
        std::optional<HeldFile> file = HeldFile::Open(path);
        ASSERT_TRUE(file.has_value());
        // Armed only after Open, so that the count starts at ReadAll and the indexes of the two
        // tables hold.
        FailHeldFileOperationAfter(failing);
        std::string content;
        EXPECT_EQ(file->ReadAll(content), readWorks[failing]);
        EXPECT_EQ(file->Replace("xyz"), replaceWorks[failing]);
        file.reset();
        EXPECT_EQ(ReadBytes(path), replaceWorks[failing] ? "xyz" : "abc");
        // A replacement that failed halfway must also have removed its new file.
        EXPECT_EQ(test::NamesIn(dir.Path()), std::vector<std::string>{"file.SET"});
        // The fault has been used up.
        std::optional<HeldFile> again = HeldFile::Open(path);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(again->ReadAll(content));
        EXPECT_TRUE(again->Replace("again"));
    }
}

}  // namespace
}  // namespace qent::platform
