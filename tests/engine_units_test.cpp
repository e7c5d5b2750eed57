// The run as units of work, the one walk of the node list, the rule by which two units touch one
// file, and the changes as the sink hears of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "engine.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "run/node_walk.h"
#include "run/run.h"
#include "run/same_file.h"
#include "scratch.h"
#include "store.h"
#include "writes/writer.h"

namespace qent {
namespace {

using engine::FileChange;
using engine::Finding;
using engine::Rule;
using engine::WriteMode;

// ---- Two paths, one file ----------------------------------------------------------------------

struct SameFileCase {
    const char* a;
    const char* b;
    unsigned codePage;
    bool same;
};

TEST(SameFile, FoldsAsciiCaseAndDropsEachComponentsTrailingDotsAndBlanks) {
    const SameFileCase cases[] = {
        {"P\\C\\Conf1\\R\\Res1\\Res1.SET", "P\\C\\Conf1\\R\\Res1\\Res1.set", 1252, true},
        {"P\\C\\Conf1\\R\\Res1\\Res1.SET", "p\\c\\CONF1\\r\\RES1\\res1.Set", 1252, true},
        {"P\\C\\Conf1.\\R\\Res1 \\Res1.SET", "P\\C\\Conf1\\R\\Res1\\Res1.SET", 1252, true},
        {"P\\C\\Conf1\\R\\Res1\\Res1.SET. . ", "P\\C\\Conf1\\R\\Res1\\Res1.SET", 1252, true},
        {"P/C/Conf1/R/Res1/Res1.SET", "P\\C\\Conf1\\R\\Res1\\Res1.SET", 1252, true},
        {"P\\C\\Conf1\\R\\Res1\\Res1.SET", "P\\C\\Conf1\\R\\Res2\\Res1.SET", 1252, false},
        {"P\\C\\Conf1\\R\\Res1\\Res1.SET", "P\\C\\Conf1\\R\\Res1\\Res1.SETX", 1252, false},
        // Inner dots and blanks stay: only the trailing ones go.
        {"P\\Res 1\\a.b", "P\\Res1\\ab", 1252, false},
        // "." and ".." name folders of their own and keep their dots.
        {"P\\.\\a", "P\\\\a", 1252, false},
        // Letters beyond ASCII keep their case: é and É are two names.
        {"P\\\xE9", "P\\\xC9", 1252, false},
        // In code page 932 the trail byte 0x5C of a double-byte character is no separator, and a
        // trail byte in the range of ASCII letters is no letter.
        {"P\\\x95\\", "P\\\x95/", 932, false},
        {"P\\\x83\x61", "P\\\x83\x41", 932, false},
        {"P\\\x83\x61x", "P\\\x83\x61X", 932, true},
    };
    for (const SameFileCase& c : cases)
        EXPECT_EQ(SameFile(c.a, c.b, c.codePage), c.same) << c.a << " against " << c.b << " in " << c.codePage;
}

// ---- The walk ---------------------------------------------------------------------------------

std::vector<std::string> Walked(const std::string& list, const std::vector<std::string>& types) {
    text::LineReader lines(list, text::kLineBufferBytes, text::TextEnd::kCtrlZ);
    NodeWalk walk(lines, "P", types, 1252);
    std::vector<std::string> seen;
    for (int pass = 0; pass < 2; ++pass) {
        while (walk.Read()) {
            walk.Enter();
            const WalkedLine& line = walk.Line();
            seen.push_back(std::to_string(line.lineNumber) + " " + std::string(line.configuration) + "|" +
                           std::string(line.resource) + " " + std::string(line.resourceDir) +
                           (line.namesSafe ? " safe" : " unsafe") + " listed " + std::to_string(line.listedTimes) +
                           " r" + (line.resourceIndex ? std::to_string(*line.resourceIndex) : "-") + " t" +
                           std::to_string(line.taskIndex));
        }
        if (pass == 0) {
            EXPECT_TRUE(walk.Rewind());
        }
    }
    return seen;
}

// Names carry into the second pass, a type listed twice counts twice, a line without a type is
// listed nowhere, and each pass counts its resource and task lines afresh.
TEST(NodeWalk, GivesEachLineItsNamesDirectoryAndPlaceInBothPasses) {
    const std::string list =
        "TASK,3,Early\r\nCONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,T1\r\nRESOURCE,2,..\r\n"
        "TASK,3,T2\r\n";
    const std::vector<std::string> seen = Walked(list, {"TypeA", "TypeB", "TypeA"});
    const std::vector<std::string> firstPass = {
        "1 | P\\C\\\\R\\ safe listed 0 r- t0",
        "2 Conf1| P\\C\\Conf1\\R\\ safe listed 0 r- t0",
        "3 Conf1|ResA P\\C\\Conf1\\R\\ResA safe listed 2 r0 t0",
        "4 Conf1|ResA P\\C\\Conf1\\R\\ResA safe listed 0 r0 t1",
        "5 Conf1|.. P\\C\\Conf1\\R\\.. unsafe listed 0 r1 t1",
        "6 Conf1|.. P\\C\\Conf1\\R\\.. unsafe listed 0 r1 t2",
    };
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6), firstPass);
    // The early task of the second pass stands under the names that the last lines left.
    EXPECT_EQ(seen[6], "1 Conf1|.. P\\C\\Conf1\\R\\.. unsafe listed 0 r1 t0");
    EXPECT_EQ(seen[8], "3 Conf1|ResA P\\C\\Conf1\\R\\ResA safe listed 2 r0 t0");
}

TEST(NodeWalk, CountsTheNodeListAloneForTheProgressLine) {
    test::ScratchDir dir;
    test::WriteBytes(
        dir.File("nodes.txt"),
        "CONFIGURATION,1,C\r\nRESOURCE,2,R1,T\r\nTASK,3,A\r\nTASK,3,B\r\nRESOURCE,2,R2\r\nResource,2,X\r\n");
    const engine::NodeListCounts counts = engine::CountNodeList(dir.File("nodes.txt"));
    EXPECT_TRUE(counts.readable);
    EXPECT_EQ(counts.resources, 2u);
    EXPECT_EQ(counts.tasks, 2u);
    EXPECT_FALSE(engine::CountNodeList(dir.File("none.txt")).readable);
}

// ---- Units and changes ------------------------------------------------------------------------

class Recording final : public engine::FindingSink {
public:
    Recording(bool wantsChanges, bool wantsBytes) : changes_(wantsChanges), bytes_(wantsBytes) {}
    void Take(const Finding& finding) override { findings.push_back(finding); }
    void Changed(const FileChange& change) override { changes.push_back(change); }
    void Reached(const engine::Place& place) override { reached.push_back(place); }
    bool WantsChanges() const override { return changes_; }
    bool WantsChangeBytes() const override { return bytes_; }

    std::vector<Finding> findings;
    std::vector<FileChange> changes;
    std::vector<engine::Place> reached;

private:
    bool changes_, bytes_;
};

// Each unit before it runs and the files it opened after.
class Watch final : public UnitWatch {
public:
    bool Before(const RunUnit& unit, engine::FindingSink& /*sink*/) override {
        mayTouch = unit.MayTouch();
        return true;
    }
    void After(const RunUnit& unit, const std::vector<writes::OpenedFile>& opened) override {
        EXPECT_EQ(unit.Index(), units[0] + units[1]);
        ++units[unit.GetPass() == Pass::kResources ? 0 : 1];
        for (const writes::OpenedFile& file : opened) {
            bool named = false;
            for (const std::string& path : mayTouch) named = named || SameFile(path, file.path, 1252);
            EXPECT_TRUE(named) << file.path << " was opened but not named before";
            EXPECT_EQ(file.stamp.has_value(), !file.missing) << file.path;
            (file.missing ? missing : found).push_back(file.path);
        }
    }

    std::vector<std::string> mayTouch, found, missing;
    size_t units[2] = {0, 0};
};

class Units : public ::testing::Test {
protected:
    void SetUp() override {
        test::CopyTree(QENT_EXAMPLES "/tool", tool_);
        test::CopyTree(QENT_EXAMPLES "/project", project_);
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
    }

    engine::RunInputs Inputs() const {
        return engine::RunInputs{project_ + "\\Plant.ini", project_ + "\\nodes.txt", project_};
    }
    std::string InProject(const std::string& relative) const { return project_ + "\\" + relative; }

    test::ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string tool_ = dir_.File("Tool");
    const std::string project_ = dir_.File("Project");
};

TEST_F(Units, OneUnitForEachLineOfEachPassOpensOnlyWhatItNamedBefore) {
    Recording sink(true, false);
    Watch watch;
    const std::unique_ptr<writes::Writer> writer = writes::MakeWriter(WriteMode::kReal);
    engine::RunOutcome outcome;
    RunProject(Inputs(), engine::kEnglish, *writer, sink, outcome, &watch);
    EXPECT_EQ(watch.units[0], 9u);
    EXPECT_EQ(watch.units[1], 9u);
    const std::string revision = tool_ + "\\Bvk\\RevNo.txt";
    // Press and Oven have their settings forced and checked; every resource gets its copy.
    EXPECT_EQ(watch.found,
              (std::vector<std::string>{
                  InProject("C\\Plant\\R\\Press\\Press.SET"), InProject("C\\Plant\\R\\Press\\Press.SET"), revision,
                  InProject("C\\Plant\\R\\Press\\RevNo_QV.txt"), InProject("C\\Plant\\R\\Oven\\Oven.SET"),
                  InProject("C\\Plant\\R\\Oven\\Oven.SET"), revision, InProject("C\\Plant\\R\\Oven\\RevNo_QV.txt"),
                  revision, InProject("C\\Plant\\R\\Logger\\RevNo_QV.txt"), InProject("C\\Plant\\R\\Press\\Fast.set"),
                  InProject("C\\Plant\\R\\Press\\Slow.set"), InProject("C\\Plant\\R\\Oven\\Heat.set"),
                  InProject("C\\Plant\\R\\Logger\\Log.set")}));
    EXPECT_EQ(watch.missing, std::vector<std::string>{InProject("C\\Plant\\R\\Logger\\Spare.set")});
}

// Every change carries its place, the revision copy's too; without a wish for bytes, a change
// has its path and sizes only.
TEST_F(Units, ChangesComeWithTheirPlaceAndBytesOnlyWhenWanted) {
    for (const bool bytes : {false, true}) {
        std::filesystem::remove_all(project_);
        test::CopyTree(QENT_EXAMPLES "/project", project_);
        Recording sink(true, bytes);
        const engine::RunOutcome outcome = engine::Run(Inputs(), engine::kEnglish, WriteMode::kReal, sink);
        ASSERT_EQ(sink.changes.size(), 4u);
        EXPECT_EQ(outcome.changes, 4u);
        const FileChange& press = sink.changes[0];
        EXPECT_EQ(press.path, InProject("C\\Plant\\R\\Press\\Press.SET"));
        EXPECT_EQ(press.configuration, "Plant");
        EXPECT_EQ(press.resource, "Press");
        EXPECT_EQ(press.resourceIndex, std::optional<size_t>(0));
        EXPECT_TRUE(press.existed);
        EXPECT_EQ(press.sizeAfter, test::ReadBytes(press.path).size());
        EXPECT_EQ(press.sizeBefore, test::ReadBytes(QENT_EXAMPLES "/project/C/Plant/R/Press/Press.SET").size());
        const FileChange& copy = sink.changes[2];
        EXPECT_EQ(copy.path, InProject("C\\Plant\\R\\Oven\\RevNo_QV.txt"));
        EXPECT_EQ(copy.configuration, "Plant");
        EXPECT_EQ(copy.resource, "Oven");
        EXPECT_EQ(copy.resourceIndex, std::optional<size_t>(1));
        EXPECT_FALSE(copy.existed);
        EXPECT_EQ(copy.sizeAfter, test::ReadBytes(copy.path).size());
        EXPECT_EQ(sink.changes[3].resource, "Logger");
        EXPECT_EQ(sink.changes[3].resourceIndex, std::optional<size_t>(2));
        for (const FileChange& change : sink.changes) {
            EXPECT_EQ(change.after != nullptr, bytes) << change.path;
            if (bytes && change.after) {
                EXPECT_EQ(*change.after, test::ReadBytes(change.path));
            }
            if (!bytes) {
                EXPECT_FALSE(change.before) << change.path;
            }
        }
    }
}

// A dry run's engine says what would change, as a finding with the change's place, right after
// the change; a sink that wants no changes of a real run hears of none, as the host's does not.
TEST_F(Units, ADryRunReportsEachChangeAsAWouldChangeFindingWithItsPlace) {
    Recording dry(false, false);
    engine::Run(Inputs(), engine::kEnglish, WriteMode::kDryRun, dry);
    std::vector<std::string> would;
    for (const Finding& finding : dry.findings) {
        if (finding.rule != Rule::kWouldChange) continue;
        EXPECT_EQ(finding.severity, engine::Severity::kWarning);
        EXPECT_FALSE(finding.toHost);
        would.push_back(finding.file.substr(project_.size() + 1) + " " + finding.configuration + "|" +
                        finding.resource + "|" + std::to_string(finding.resourceIndex.value_or(99)));
    }
    EXPECT_EQ(would,
              (std::vector<std::string>{
                  "C\\Plant\\R\\Press\\Press.SET Plant|Press|0", "C\\Plant\\R\\Press\\RevNo_QV.txt Plant|Press|0",
                  "C\\Plant\\R\\Oven\\RevNo_QV.txt Plant|Oven|1", "C\\Plant\\R\\Logger\\RevNo_QV.txt Plant|Logger|2"}));
    EXPECT_EQ(dry.changes.size(), 4u);

    Recording host(false, false);
    const engine::RunOutcome outcome = engine::Run(Inputs(), engine::kEnglish, WriteMode::kReal, host);
    EXPECT_TRUE(host.changes.empty());
    EXPECT_EQ(outcome.changes, 0u);
    for (const Finding& finding : host.findings) EXPECT_NE(finding.rule, Rule::kWouldChange);
}

// A face's observer sees each unit as the walk gave it and may pass one over: that unit's files
// are not touched and its findings do not come, while the sink still hears that its line was
// reached; every other unit runs as before.
class PassOverOven final : public engine::UnitObserver {
public:
    bool Runs(const engine::UnitOfWork& unit, engine::FindingSink& /*sink*/) override {
        shown.push_back((unit.taskPass ? "task " : "resource ") + unit.name + "@" + std::to_string(unit.lineNumber));
        return unit.resource != "Oven";
    }
    void Ran(const engine::UnitOfWork& unit, const std::vector<engine::OpenedFile>& opened) override {
        EXPECT_NE(unit.resource, "Oven");
        for (const engine::OpenedFile& file : opened) {
            EXPECT_EQ(file.stamp.has_value(), !file.missing) << file.path;
            if (file.stamp) {
                EXPECT_EQ(file.stamp->size, test::ReadBytes(file.path).size()) << file.path;
            }
        }
    }
    std::vector<std::string> shown;
};

TEST_F(Units, AnObserverThatPassesAUnitOverKeepsItsFilesAndFindingsAndStillReachesItsLine) {
    PassOverOven observer;
    Recording sink(false, false);
    engine::Run(Inputs(), engine::kEnglish, WriteMode::kDryRun, sink, &observer);
    EXPECT_EQ(observer.shown.size(), 18u);
    EXPECT_EQ(observer.shown[4], "resource Oven@5");
    EXPECT_EQ(observer.shown[14], "task Heat@6");
    std::vector<std::string> would;
    for (const Finding& finding : sink.findings) {
        EXPECT_NE(finding.resource, "Oven") << finding.text;
        if (finding.rule == Rule::kWouldChange) would.push_back(finding.resource);
    }
    EXPECT_EQ(would, (std::vector<std::string>{"Press", "Press", "Logger"}));
    size_t ovenLines = 0;
    for (const engine::Place& place : sink.reached) ovenLines += place.resource == "Oven" ? 1 : 0;
    EXPECT_EQ(ovenLines, 2u) << "Oven's resource line and its task Heat";
}

// Each unit's platform calls count for it: the first call of the second unit (Press's resource
// line) fails, whatever the calls before it, and the failure names that unit.
TEST_F(Units, TheFaultLayerCountsEachUnitsCallsForItself) {
    platform::FailUnitCallAfter(1, 0);
    Recording sink(false, false);
    engine::Run(Inputs(), engine::kEnglish, WriteMode::kDryRun, sink);
    const std::optional<platform::FailedCall> failed = platform::FailedPlatformCall();
    platform::FailUnitCallAfter(0, -1);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->unit, std::optional<size_t>(1));
    EXPECT_EQ(failed->path, InProject("C\\Plant\\R\\Press\\Press.SET"));
}

}  // namespace
}  // namespace qent
