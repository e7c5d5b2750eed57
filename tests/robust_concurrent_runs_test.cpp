// Several runs over one project at the same moment, as two hosts on a shared project folder or a
// build server's parallel jobs make them: round after round, one run forces each settings file's
// defaults and the others find it held or already forced, every file ends at its defaults with its
// other lines, the revision copies are whole and nothing is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QentEngCommonLib.h"
#include "message_lines.h"
#include "platform/platform.h"
#include "scratch.h"
#include "second_program.h"
#include "settings/resource_defaults.h"
#include "store.h"
#include "text_lines.h"

namespace qent {
namespace {

using test::Forced;
using test::Join;
using test::MissingTarget;
using test::ReadBytes;
using test::WriteBytes;

constexpr int kRuns = 4;
#ifdef _WIN32
constexpr int kRounds = 12;  // each program start costs Wine tens of milliseconds
#else
constexpr int kRounds = 40;
#endif

const std::vector<std::string> kResources = {"ResA", "ResB"};

// What a run may say in a round: that it forced a file's defaults; and on Windows, where nobody
// else may read a settings file that another run holds, that the file has no target, as the
// target check says of a file it cannot read.
bool MaySay(const std::string& message) {
    for (const std::string& resource : kResources) {
        if (message == Forced(resource)) return true;
#ifdef _WIN32
        if (message == MissingTarget(resource)) return true;
#endif
    }
    return false;
}

class RobustConcurrentRuns : public testing::Test {
protected:
    void SetUp() override {
        std::string nodes = "CONFIGURATION,1,Conf1\r\n";
        for (const std::string& resource : kResources) {
            test::MakeFolder(ResourceDir(resource));
            // Lines of its own around the settings, enough of them that a rewrite takes a while.
            std::string old = "RESOURCE " + resource;
            old += "\r\n\tBOOL8_OPTION: NO\r\n\tIO_TARGET: Io";
            old += resource + "\r\n";
            for (int line = 0; line < 20000; ++line) old += "\tITEM_" + std::to_string(line) + ": " + resource + "\r\n";
            old += "END_RESOURCE\r\n";
            old_[resource] = old;
            bool changed = false;
            new_[resource] = ForceResourceDefaults(old, platform::AnsiCodePage(), changed);
            WriteBytes(Join(ResourceDir(resource), "Task1.set"), "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n");
            nodes += "RESOURCE,2," + resource + ",TypeA\r\nTASK,3,Task1,x,TypeA\r\n";
        }
        WriteBytes(Join(project_, "Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
        WriteBytes(Join(project_, "nodes.txt"), nodes);
        test::MakeFolder(Join(tool_, "Bvk"));
        WriteBytes(Join(tool_, "Bvk\\RevNo.txt"), std::string(100000, 'r') + "\r\n");
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
    }

    std::string ResourceDir(const std::string& resource) const { return Join(project_, "C\\Conf1\\R\\" + resource); }
    std::string Settings(const std::string& resource) const { return Join(ResourceDir(resource), resource + ".SET"); }

    // The messages of each of kRuns runs started together.
    std::vector<std::vector<std::string>> RunAtOnce(int round) {
        const std::string go = dir_.File("go-" + std::to_string(round));
        const std::string arguments = "INIFILE=\"" + Join(project_, "Plant.ini") + "\" NODES=\"" +
                                      Join(project_, "nodes.txt") + "\" PROJECT=\"" + project_ + "\"";
        std::vector<std::optional<platform::ChildProcess>> runs;
        std::vector<std::string> ready;
        for (int run = 0; run < kRuns; ++run) {
            ready.push_back(dir_.File("ready-" + std::to_string(round) + "-" + std::to_string(run)));
            std::string why;
            runs.push_back(test::StartSecondProgram({"run", ready.back(), go, arguments, MessagesFile(run)}, why));
            EXPECT_TRUE(runs.back().has_value()) << why;
        }
        // All of them at once, once each has started.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (const std::string& file : ready)
            while (!test::Exists(file) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        WriteBytes(go, "1");
        std::vector<std::vector<std::string>> messages;
        for (int run = 0; run < kRuns; ++run) {
            EXPECT_EQ(test::EndOf(runs[run]), std::optional<uint32_t>(0)) << "run " << run;
            messages.push_back(test::LinesEndingIn(ReadBytes(MessagesFile(run)), "\n"));
        }
        std::filesystem::remove(go);
        for (const std::string& file : ready) std::filesystem::remove(file);
        return messages;
    }

    std::string MessagesFile(int run) const { return dir_.File("messages-" + std::to_string(run) + ".txt"); }

    test::ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("Proj");
    const std::string tool_ = dir_.File("Tool");
    std::map<std::string, std::string> old_;
    std::map<std::string, std::string> new_;
};

TEST_F(RobustConcurrentRuns, OneRunForcesEachFileAndTheOthersFindItHeldOrForced) {
    const std::string revision = ReadBytes(Join(tool_, "Bvk\\RevNo.txt"));
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const std::string& resource : kResources) {
            WriteBytes(Settings(resource), old_[resource]);
            std::filesystem::remove(Join(ResourceDir(resource), "RevNo_QV.txt"));
        }
        const std::vector<std::vector<std::string>> messages = RunAtOnce(round);

        for (const std::string& resource : kResources) {
            int forcers = 0;
            for (const std::vector<std::string>& run : messages)
                for (const std::string& message : run) forcers += message == Forced(resource) ? 1 : 0;
            EXPECT_EQ(forcers, 1) << resource << ": runs that forced its defaults";
            EXPECT_TRUE(ReadBytes(Settings(resource)) == new_[resource]) << resource << " is not at its defaults";
            EXPECT_TRUE(ReadBytes(Join(ResourceDir(resource), "RevNo_QV.txt")) == revision) << resource;
            std::vector<std::string> names = {"RevNo_QV.txt", resource + ".SET", "Task1.set"};
            std::sort(names.begin(), names.end());
            EXPECT_EQ(test::NamesIn(ResourceDir(resource)), names) << "a file was left behind";
        }
        for (const std::vector<std::string>& run : messages)
            for (const std::string& message : run) EXPECT_TRUE(MaySay(message)) << message;
    }
}

}  // namespace
}  // namespace qent
