// Inputs at the limits of what the libraries hold, for every export that reads a file: files past
// 1 GiB and past 2 GiB (sparse, so they take no room), memory that runs short, a FIFO, a device or
// a folder where a file should be, and INI paths longer than the platform's call takes. No case
// may end the process; each gives the export's result for a file it cannot read, and the run
// goes on where it goes on for one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "run/processor_types.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "unusual_inputs.h"

namespace qent {
namespace {

using test::FileSize;
using test::Join;
using test::kGiB;
using test::MakeFolder;
using test::MakeSparseFile;
using test::ReadAt;
using test::ReadBytes;
using test::RecordedLines;
using test::ScratchDir;
using test::WriteBytes;

std::string FileOpenError(const std::string& path) {
    return "error: FileOpenError (" + path + ")";
}
const std::string kMissingTarget =
    "error: There is no target setting. Set the target definition using Target Setting Dialog. (ResA)";
const std::string kForced = "progress: ---------- Resource setting has been set to default ResA ----------";
const std::string kIntervalBroken =
    "error: The task interval of the processor type 'TypeA', please specifies in 10ms. (ResA TaskA1)";
const std::string kSettings = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\nEND_RESOURCE\r\n";
const std::string kRevision = "Rev 4711\r\n";

// The head and tail that the sparse files of the cases below carry around their zero bytes; the
// zeros read as lines without fields or keys.
const std::string kNodesHead = "CONFIGURATION,1,Conf1\r\n";
const std::string kNodesTail = "\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\n";
const std::string kTaskHead = "TYPE := CYCLIC;\r\n";
const std::string kTaskTail = "\r\nINTERVAL := T#15ms;\r\n";

// One configuration, ResA of the listed type TypeA with one task whose interval breaks the unit,
// and a revision file to copy.
class Project : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClearMessages();
        MakeFolder(ResourceDir());
        MakeFolder(Join(tool_, "Bvk"));
        WriteBytes(Join(tool_, "Bvk\\RevNo.txt"), kRevision);
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
        WriteBytes(ini_, "[PROCTYPES]\r\nType1=TypeA\r\n");
        WriteBytes(nodes_, kNodesHead + kNodesTail);
        WriteBytes(Settings(), kSettings);
        WriteBytes(Task(), kTaskHead + kTaskTail);
    }

    std::string ResourceDir() const { return Join(project_, "C\\Conf1\\R\\ResA"); }
    std::string Settings() const { return Join(ResourceDir(), "ResA.SET"); }
    std::string Task() const { return Join(ResourceDir(), "TaskA1.set"); }
    std::string RevisionCopy() const { return Join(ResourceDir(), "RevNo_QV.txt"); }
    // A path as the run builds it and names it in its messages.
    std::string RunPath(const std::string& file) const { return project_ + "\\C\\Conf1\\R\\ResA\\" + file; }

    std::vector<std::string> Run() {
        test::ClearMessages();
        const std::string arguments = "INIFILE=\"" + ini_ + "\" NODES=\"" + nodes_ + "\" PROJECT=\"" + project_ + "\"";
        QentHandleResource(test::Widen(arguments).c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
        return RecordedLines();
    }

    ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("Proj");
    const std::string tool_ = dir_.File("Tool");
    std::string ini_ = dir_.File("Proj\\Plant.ini");
    std::string nodes_ = dir_.File("Proj\\nodes.txt");
};

// ---- Files past 1 GiB and past 2 GiB --------------------------------------------------------

// Past what a 32-bit string holds, and past what a signed 32-bit offset reaches.
const uint64_t kLargeSizes[] = {kGiB + 64, 2 * kGiB + 64};

TEST_F(Project, SettingsFilesTooLargeToHoldAreRefusedAndKeptAsTheyAre) {
    for (const uint64_t size : kLargeSizes) {
        MakeSparseFile(Settings(), "RESOURCE\r\n", size, "\r\nEND_RESOURCE\r\n");
        EXPECT_EQ(QentSetResourceDefault(ResourceDir().c_str(), "ResA"), QENT_SETTINGS_FAILED) << size;
        EXPECT_EQ(FileSize(Settings()), size);
        EXPECT_EQ(ReadAt(Settings(), 0, 10), "RESOURCE\r\n");
        EXPECT_EQ(ReadAt(Settings(), size - 16, 16), "\r\nEND_RESOURCE\r\n");

        CString target("<untouched>");
        EXPECT_EQ(QentGetIoTarget(Settings().c_str(), target), -1) << size;
        EXPECT_EQ(std::string(target.GetString()), "<untouched>");
    }
}

// The node list and the task file are read a line at a time to their very end; the settings file,
// which is held whole, is named in a message of its own, and the run goes on.
TEST_F(Project, AHookRunReadsLargeListsToTheirEndAndNamesTheSettingsFileItCannotHold) {
    for (const uint64_t size : kLargeSizes) {
        MakeSparseFile(nodes_, kNodesHead, size, kNodesTail);
        MakeSparseFile(Settings(), "RESOURCE\r\n", size, "\r\nEND_RESOURCE\r\n");
        MakeSparseFile(Task(), kTaskHead, size, kTaskTail);
        EXPECT_EQ(Run(), (std::vector<std::string>{"error: FileTooLarge (" + RunPath("ResA.SET") + ")", kMissingTarget,
                                                   kIntervalBroken}))
            << size;
        EXPECT_EQ(FileSize(Settings()), size);
        EXPECT_EQ(ReadBytes(RevisionCopy()), kRevision);
    }
}

TEST_F(Project, AnIniFileTooLargeToHoldHasNoSection) {
    for (const uint64_t size : kLargeSizes) {
        MakeSparseFile(ini_, "[PROCTYPES]\r\nType1=TypeA\r\n", size, "\r\n");
        EXPECT_EQ(Run(), std::vector<std::string>{FileOpenError(ini_)}) << size;
        EXPECT_EQ(ReadBytes(Settings()), kSettings);
    }
}

#ifndef _WIN32
TEST_F(Project, AStoreFileTooLargeToHoldHoldsNoValue) {
    const std::string machine = dir_.File("machine.ini");
    test::ScopedEnvironmentVariable store("QENT_MACHINE_SETTINGS", machine);
    MakeSparseFile(machine, "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=C:\\\n", 2 * kGiB + 64, "\n");
    CString value("<untouched>");
    EXPECT_EQ(QentGetRegValue(QentLocalMachine, test::kGeneralKey, "InstallPath", value), -1);
    EXPECT_EQ(std::string(value.GetString()), "<untouched>");
}
#endif

// ---- Memory that runs short -------------------------------------------------------------------

// Files that cannot be held in the memory that is left, which is more than a run needs.
constexpr uint64_t kBeyondMemoryLeft = 96 << 20;
constexpr size_t kMemoryLeft = 32 << 20;

TEST_F(Project, WhenMemoryRunsShortEveryExportAnswersAndTheRunGoesOn) {
    MakeSparseFile(nodes_, kNodesHead, kBeyondMemoryLeft, kNodesTail);
    MakeSparseFile(Settings(), "RESOURCE\r\n", kBeyondMemoryLeft, "\r\nEND_RESOURCE\r\n");
    MakeSparseFile(Task(), kTaskHead, kBeyondMemoryLeft, kTaskTail);
    const std::string store = dir_.File("machine.ini");
    MakeSparseFile(store, "[SOFTWARE\\KARVELIN\\Quorvant\\General]\nInstallPath=C:\\\n", kBeyondMemoryLeft, "\n");
    const std::string bigIni = dir_.File("Big.ini");
    MakeSparseFile(bigIni, "[PROCTYPES]\r\nType1=TypeA\r\n", kBeyondMemoryLeft, "\r\n");

    int32_t defaults = 0;
    int32_t target = 0;
    std::optional<std::vector<std::string>> typesOfTheBigIni;
    std::vector<std::string> run;
    int32_t storeRead = 0;
    // Texts that the exports would have to copy, larger than the memory left.
    const std::string longText(kBeyondMemoryLeft, 'x');
    const std::string argumentString = "NODES=" + longText;
    const std::string pathWithMarker = longText + "\\C\\Conf1\\R";
    test::ScopedEnvironmentVariable log("QENT_SYSLOG", dir_.File("EngSystem.log"));
    int32_t online = 0;
    int32_t projectPath = 0;
    CString project("<untouched>");
    bool argumentFound = true;
    {
        test::ScarceMemory scarce(kMemoryLeft);
        if (!scarce.Active()) GTEST_SKIP() << "the sanitizer's allocator ends the process where an allocation fails";
        defaults = QentSetResourceDefault(ResourceDir().c_str(), "ResA");
        CString found;
        target = QentGetIoTarget(Settings().c_str(), found);
        typesOfTheBigIni = ReadProcessorTypes(bigIni);
        run = Run();
        online = QentChkBvkOnlineMode(longText.c_str());
        projectPath = QentGetProjectPath("Conf1", pathWithMarker.c_str(), project);
        argumentFound = !QentGetParamFromBrenvikHookArg(argumentString.c_str(), "NODES").IsEmpty();
#ifndef _WIN32
        test::ScopedEnvironmentVariable machine("QENT_MACHINE_SETTINGS", store);
        CString value;
        storeRead = QentGetRegValue(QentLocalMachine, test::kGeneralKey, "InstallPath", value);
#endif
    }
    EXPECT_EQ(defaults, QENT_SETTINGS_FAILED);
    EXPECT_EQ(target, -1);
    EXPECT_EQ(typesOfTheBigIni, std::nullopt);
    // The node list and the task file take no more memory for their size.
    EXPECT_EQ(run, (std::vector<std::string>{"error: OutOfMemory (" + RunPath("ResA.SET") + ")", kMissingTarget,
                                             kIntervalBroken}));
    EXPECT_EQ(online, QENT_NOT_ONLINE);
    EXPECT_EQ(projectPath, QENT_PROJECT_PATH_NOT_FOUND);
    EXPECT_EQ(std::string(project.GetString()), "<untouched>");
    EXPECT_FALSE(argumentFound);
    EXPECT_EQ(FileSize(Settings()), kBeyondMemoryLeft);
    EXPECT_EQ(ReadAt(Settings(), 0, 10), "RESOURCE\r\n");
#ifndef _WIN32
    EXPECT_EQ(storeRead, -1);
#else
    (void)storeRead;
#endif
}

// ---- A FIFO, a device or a folder where a file should be ------------------------------------

enum class NotRegular { kFolder, kFifo, kDevice };

const char* Name(NotRegular kind) {
    return kind == NotRegular::kFolder ? "folder" : kind == NotRegular::kFifo ? "FIFO" : "device";
}

// Puts a file that is not a regular one, of `kind` at `path` where the platform lets it lie there, and gives the path
// that names it: a named pipe or a device has a name of its own on Windows. Nothing where the
// platform cannot put one at a path of its choosing.
class NonRegularFile {
public:
    NonRegularFile(NotRegular kind, const std::string& path, bool pathIsFixed) {
        std::filesystem::remove(path);
        if (kind == NotRegular::kFolder) {
            MakeFolder(path);
            path_ = path;
        } else if (kind == NotRegular::kFifo) {
            fifo_.emplace(path);
#ifdef _WIN32
            if (!pathIsFixed) path_ = fifo_->Path();
#else
            (void)pathIsFixed;
            path_ = path;
#endif
        } else {
#ifdef _WIN32
            if (!pathIsFixed) path_ = test::DevicePath();
#else
            std::filesystem::create_symlink(test::DevicePath(), path);
            path_ = path;
#endif
        }
    }
    const std::optional<std::string>& Path() const {
        return path_;
    }

private:
    std::optional<test::Fifo> fifo_;
    std::optional<std::string> path_;
};

const NotRegular kNotRegularKinds[] = {NotRegular::kFolder, NotRegular::kFifo, NotRegular::kDevice};

TEST_F(Project, AnIniFileOrANodeListThatIsNoRegularFileIsNotRead) {
    for (const NotRegular kind : kNotRegularKinds) {
        for (std::string* input : {&ini_, &nodes_}) {
            const std::string regular = *input;
            const NonRegularFile odd(kind, dir_.File("not-regular"), false);
            ASSERT_TRUE(odd.Path().has_value());
            *input = *odd.Path();
            EXPECT_EQ(Run(), std::vector<std::string>{FileOpenError(*input)}) << Name(kind);
            *input = regular;
            std::filesystem::remove_all(dir_.File("not-regular"));
        }
        EXPECT_EQ(ReadBytes(Settings()), kSettings);
        EXPECT_FALSE(test::Exists(RevisionCopy()));
    }
}

TEST_F(Project, ATaskFileThatIsNoRegularFileIsReportedAndTheRunGoesOn) {
    for (const NotRegular kind : kNotRegularKinds) {
        const NonRegularFile odd(kind, Task(), true);
        if (!odd.Path()) continue;  // Windows puts no pipe or device at a path in a folder
        WriteBytes(Settings(), kSettings);
        EXPECT_EQ(Run(), (std::vector<std::string>{kForced, kMissingTarget, FileOpenError(RunPath("TaskA1.set"))}))
            << Name(kind);
    }
}

TEST_F(Project, ARevisionFileThatIsNoRegularFileIsNotCopied) {
    for (const NotRegular kind : kNotRegularKinds) {
        const NonRegularFile odd(kind, Join(tool_, "Bvk\\RevNo.txt"), true);
        if (!odd.Path()) continue;
        WriteBytes(Settings(), kSettings);
        EXPECT_EQ(Run(), (std::vector<std::string>{kForced, kMissingTarget, kIntervalBroken})) << Name(kind);
        EXPECT_FALSE(test::Exists(RevisionCopy())) << Name(kind);
    }
}

TEST_F(Project, AnIoTargetIsNotLookedUpInAFileThatIsNoRegularFile) {
    for (const NotRegular kind : kNotRegularKinds) {
        const NonRegularFile odd(kind, dir_.File("not-regular.SET"), false);
        CString target("<untouched>");
        EXPECT_EQ(QentGetIoTarget(odd.Path()->c_str(), target), -1) << Name(kind);
        EXPECT_EQ(std::string(target.GetString()), "<untouched>");
    }
}

#ifndef _WIN32
TEST_F(Project, AStoreFileThatIsNoRegularFileHoldsNoValue) {
    for (const NotRegular kind : kNotRegularKinds) {
        const NonRegularFile odd(kind, dir_.File("machine.ini"), true);
        test::ScopedEnvironmentVariable machine("QENT_MACHINE_SETTINGS", *odd.Path());
        CString value("<untouched>");
        EXPECT_EQ(QentGetRegValue(QentLocalMachine, test::kGeneralKey, "InstallPath", value), -1) << Name(kind);
    }
}
#endif

// ---- INI paths that the platform's call does not take ---------------------------------------

TEST_F(Project, AnIniNameWithoutAFolderIsLookedForInTheWindowsFolder) {
    // The file is in the current directory, which a name without a folder part does not reach.
    test::ScopedCurrentDirectory inProject(project_);
    // A name of 1000 characters overran the stack of Wine's GetPrivateProfileStringA.
    for (const std::string& name : {std::string("Plant.ini"), std::string(1000, 'a')}) {
        ini_ = name;
        EXPECT_EQ(Run(), std::vector<std::string>{FileOpenError(name)}) << name.size() << " characters";
    }
}

TEST_F(Project, AnIniPathLongerThanMaxPathIsNotRead) {
    // A path of more than 260 characters to a file that is there, and the same file at a short path.
    const std::string folder = Join(project_, std::string(200, 'f'));
    MakeFolder(folder);
    const std::string longPath = Join(folder, std::string(60, 'n') + ".ini");
    WriteBytes(longPath, "[PROCTYPES]\r\nType1=TypeA\r\n");
    ASSERT_EQ(ReadBytes(longPath), "[PROCTYPES]\r\nType1=TypeA\r\n");
    ini_ = longPath;
    EXPECT_EQ(Run(), std::vector<std::string>{FileOpenError(longPath)});
    ini_ = dir_.File("Proj\\Plant.ini");
    EXPECT_EQ(Run(), (std::vector<std::string>{kForced, kMissingTarget, kIntervalBroken}));
}

}  // namespace
}  // namespace qent
