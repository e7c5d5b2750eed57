// Settings files that other programs hold or rewrite at the same moment: a file another program
// holds is refused and kept, and the hook run goes on without it; two programs that rewrite one
// file over and over never leave it torn or mixed, each rewrite either whole or refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "lock_attempt.h"
#include "platform/platform.h"
#include "rewrite_states.h"
#include "scratch.h"
#include "second_program.h"
#include "settings/resource_defaults.h"
#include "store.h"

namespace qent {
namespace {

using test::Exists;
using test::IsWholeState;
using test::Join;
using test::MakeFolder;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

std::optional<platform::ChildProcess> StartChild(const std::vector<std::string>& arguments) {
    std::string why;
    std::optional<platform::ChildProcess> child = test::StartSecondProgram(arguments, why);
    EXPECT_TRUE(child.has_value()) << why;
    return child;
}

uint32_t ExitCodeOf(std::optional<platform::ChildProcess>& child) {
    return test::EndOf(child).value_or(0xFFFFFFFF);
}

bool AppearsWithin(const std::string& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!Exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(RobustConcurrentRewrite, TwoProgramsRewritingOneFileNeverTearOrMixIt) {
    ScratchDir dir;
    const std::string file = dir.File("Res.SET");
    WriteBytes(file, test::RawState('I', 0));
    const std::string rounds = "150";
    std::optional<platform::ChildProcess> first =
        StartChild({"rewrite", dir.Path(), "Res", "A", rounds, dir.File("A.result")});
    std::optional<platform::ChildProcess> second =
        StartChild({"rewrite", dir.Path(), "Res", "B", rounds, dir.File("B.result")});
    // 1: a writer found the file torn; 2: it could not hold or write the file at all.
    EXPECT_EQ(ExitCodeOf(first), 0u);
    EXPECT_EQ(ExitCodeOf(second), 0u);

    for (const char* result : {"A.result", "B.result"}) {
        int forced = -1;
        int refused = -1;
        EXPECT_EQ(std::sscanf(ReadBytes(dir.File(result)).c_str(), "forced %d refused %d", &forced, &refused), 2)
            << result;
        EXPECT_GE(forced + refused, 150) << result;
        EXPECT_GT(forced, 0) << result << ": every rewrite of this writer was refused";
    }
    EXPECT_TRUE(IsWholeState(ReadBytes(file)));
    EXPECT_EQ(test::NamesIn(dir.Path()), (std::vector<std::string>{"A.result", "B.result", "Res.SET"}))
        << "a rewrite left a file behind";
}

// A run stopped just before its new file takes the name, while another run tries the file and
// another program opens it and holds it for a moment: the run that held the file first puts its
// new bytes in place all the same. Natively the old file stays held through the rename, so both
// are refused at once; on Windows it must be let go just before the rename, so the program that
// opens it then gets it, and the paused run waits for it to let go.
TEST(RobustConcurrentRewrite, ARunPausedBeforeItsRenameWinsOverAProgramThatOpensTheFileMeanwhile) {
    ScratchDir dir;
    const std::string resources = dir.File("R");
    MakeFolder(resources);
    const std::string file = Join(resources, "Res.SET");
    const std::string old = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\nEND_RESOURCE\r\n";
    WriteBytes(file, old);
    bool changed = false;
    const std::string forced = ForceResourceDefaults(old, platform::AnsiCodePage(), changed);
    std::optional<platform::ChildProcess> paused =
        StartChild({"pause-before-rename", resources, "Res", dir.File("paused"), dir.File("go-on")});
    ASSERT_TRUE(AppearsWithin(dir.File("paused"), std::chrono::seconds(60)));

    // die-at with no step to die at: it ends as the call came back.
    std::optional<platform::ChildProcess> otherRun = StartChild({"die-at", resources, "Res", "-1"});
    EXPECT_EQ(ExitCodeOf(otherRun), test::ExitOfSetDefaults(QENT_SETTINGS_FAILED)) << "another run was not refused";
    EXPECT_EQ(ReadBytes(file), old);

    std::optional<platform::ChildProcess> opener = StartChild({"hold", file, dir.File("held"), dir.File("release")});
#ifdef _WIN32
    ASSERT_TRUE(AppearsWithin(dir.File("held"), std::chrono::seconds(60)));
    WriteBytes(dir.File("go-on"), "1");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteBytes(dir.File("release"), "1");
    EXPECT_EQ(ExitCodeOf(opener), 0u);
#else
    EXPECT_EQ(ExitCodeOf(opener), 2u) << "another program held the file while the run held it";
    WriteBytes(dir.File("go-on"), "1");
#endif
    EXPECT_EQ(ExitCodeOf(paused), test::ExitOfSetDefaults(QENT_SETTINGS_CHANGED))
        << "the run that held the file first did not force its defaults";
    EXPECT_EQ(ReadBytes(file), forced);
    EXPECT_EQ(test::NamesIn(resources), std::vector<std::string>{"Res.SET"}) << "a file was left behind";
}

// Whatever way another program asks for a held file, it is refused; once the file is let go, the
// same attempts take it, so the refusal is the hold's doing.
TEST(RobustHeldFileLocks, AnotherProgramCannotTakeTheFileAnyWayWhileItIsHeld) {
    ScratchDir dir;
    const std::string file = dir.File("Res.SET");
    WriteBytes(file, "RESOURCE\r\nEND_RESOURCE\r\n");
    {
        std::optional<platform::HeldFile> held = platform::HeldFile::Open(file);
        ASSERT_TRUE(held.has_value());
        std::optional<platform::ChildProcess> taker = StartChild({"take", file});
        EXPECT_EQ(ExitCodeOf(taker), 0u) << "the ways that took the held file (see lock_attempt.h)";
    }
    std::optional<platform::ChildProcess> taker = StartChild({"take", file});
    EXPECT_EQ(ExitCodeOf(taker), static_cast<uint32_t>(test::EveryWayOfTakingAFile()));
}

// A project of one resource of a listed type with one task, for a hook run.
class RobustHeldFile : public testing::Test {
protected:
    void SetUp() override {
        test::ClearMessages();
        MakeFolder(resourceDir_);
        MakeFolder(Join(tool_, "Bvk"));
        WriteBytes(Join(tool_, "Bvk\\RevNo.txt"), "Rev 1\r\n");
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
        WriteBytes(Join(project_, "Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
        WriteBytes(Join(project_, "nodes.txt"),
                   "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\n");
        WriteBytes(settings_, kSettings);
        WriteBytes(Join(resourceDir_, "TaskA1.set"), "TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n");
    }

    void RunHook() {
        const std::string arguments = "INIFILE=\"" + Join(project_, "Plant.ini") + "\" NODES=\"" +
                                      Join(project_, "nodes.txt") + "\" PROJECT=\"" + project_ + "\"";
        const std::basic_string<QentWideChar> wide = test::Widen(arguments);
        QentHandleResource(wide.c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
    }

    const std::string kSettings = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\nEND_RESOURCE\r\n";
    ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("Proj");
    const std::string tool_ = dir_.File("Tool");
    const std::string resourceDir_ = Join(project_, "C\\Conf1\\R\\ResA");
    const std::string settings_ = Join(resourceDir_, "ResA.SET");
};

TEST_F(RobustHeldFile, IsRefusedAndKeptWhileAnotherProgramHoldsItAndTheHookGoesOn) {
    const std::string held = dir_.File("held");
    const std::string release = dir_.File("release");
    std::optional<platform::ChildProcess> holder = StartChild({"hold", settings_, held, release});
    ASSERT_TRUE(AppearsWithin(held, std::chrono::seconds(60))) << "the second program did not hold the file";

    EXPECT_EQ(QentSetResourceDefault(resourceDir_.c_str(), "ResA"), QENT_SETTINGS_FAILED);

    // The run passes over the held file without a word of its own and does all the rest.
    RunHook();
    EXPECT_EQ(test::RecordedLines(),
              (std::vector<std::string>{
                  "error: There is no target setting. Set the target definition using Target Setting Dialog. (ResA)",
                  "error: The task interval of the processor type 'TypeA', please specifies in 10ms. (ResA TaskA1)"}));
    EXPECT_EQ(ReadBytes(Join(resourceDir_, "RevNo_QV.txt")), "Rev 1\r\n");

    // Nobody may read the file while it is held (on Windows); once it is let go, it is as it was.
    WriteBytes(release, "1");
    EXPECT_EQ(ExitCodeOf(holder), 0u);
    EXPECT_EQ(ReadBytes(settings_), kSettings);
    EXPECT_EQ(QentSetResourceDefault(resourceDir_.c_str(), "ResA"), QENT_SETTINGS_CHANGED);
}

}  // namespace
}  // namespace qent
