// The run's units on several threads (qent run --jobs N): whatever N, the sink hears the same
// findings, reached lines and changes in the same order, and the files end with the same bytes, as
// when the units run one after another on the run's own thread; also when the fault layer fails
// call k of unit u. Units of one file never run at once, and a dry run keeps nobody out.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QentEngCommonLib.h"
#include "common/unit_threads.h"
#include "engine.h"
#include "lock_attempt.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"
#include "store.h"
#include "writes/writer.h"

namespace qent {
namespace {

using engine::WriteMode;

// Everything a sink hears, one line each, in order.
class Transcript final : public engine::FindingSink {
public:
    explicit Transcript(bool bytes) : bytes_(bytes) {}
    void Take(const engine::Finding& f) override {
        lines.push_back(
            "finding " + std::string(engine::RuleId(f.rule)) + " " + std::to_string(static_cast<int>(f.severity)) +
            " " + std::to_string(f.code) + " [" + f.text + "] " + f.configuration + "|" + f.resource + "|" + f.task +
            " " + f.file + ":" + std::to_string(f.line) + " [" + f.lineContent + "] " +
            std::to_string(static_cast<int>(f.failure)) + " r" + Index(f.resourceIndex) + " t" + Index(f.taskIndex));
    }
    void Reached(const engine::Place& p) override {
        lines.push_back("reached " + p.configuration + "|" + p.resource + "|" + p.task + " " + std::to_string(p.index));
    }
    void Changed(const engine::FileChange& c) override {
        lines.push_back("changed " + c.path + " " + std::to_string(c.existed) + " " + std::to_string(c.sizeBefore) +
                        ">" + std::to_string(c.sizeAfter) + " [" + c.before.value_or("-") + "] [" +
                        (c.after ? *c.after : std::string("-")) + "] " + std::to_string(c.inPlace) + " " +
                        c.configuration + "|" + c.resource + " r" + Index(c.resourceIndex));
    }
    bool WantsChanges() const override { return true; }
    bool WantsChangeBytes() const override { return bytes_; }

    std::vector<std::string> lines;

private:
    static std::string Index(const std::optional<size_t>& index) { return index ? std::to_string(*index) : "-"; }
    bool bytes_;
};

// What a run did: what its sink heard, its outcome and the project's files after it.
struct RunResult {
    std::vector<std::string> heard;
    std::string outcome;
    std::map<std::string, std::string> files;
    std::optional<platform::FailedCall> failed;
};

struct Kind {
    WriteMode mode;
    bool bytes;
    const char* name;
};
const Kind kKinds[] = {{WriteMode::kReal, false, "real"},
                       {WriteMode::kReal, true, "real with bytes"},
                       {WriteMode::kDryRun, false, "dry"},
                       {WriteMode::kDryRun, true, "dry with bytes"}};

// A project of several configurations whose resources repeat their names (in another case as
// well, one file on Windows), whose INI file lists a type twice, and whose tasks share files with
// each other and with their resource's settings file, some of them missing.
void MakeLargerProject(const std::string& project) {
    const std::string settings = test::ReadBytes(QENT_EXAMPLES "/project/C/Plant/R/Press/Press.SET");
    const std::string forced = test::ReadBytes(QENT_EXAMPLES "/project/C/Plant/R/Oven/Oven.SET");
    test::MakeFolder(project);
    test::WriteBytes(test::Join(project, "P.ini"), "[PROCTYPES]\r\nType1=QZR_B\r\nType2=QZR_A\r\nType3=QZR_B\r\n");
    const char* const types[] = {"QZR_A", "QZR_B", "QZR_X", ""};
    const char* const intervals[] = {"T#15ms", "T#20ms", "T#5ms", "T#7ms"};
    std::string nodes;
    for (int c = 0; c < 3; ++c) {
        const std::string configuration = "Line" + std::to_string(c % 2);  // Line0 comes twice
        nodes += "CONFIGURATION,1," + configuration + "\r\n";
        for (int r = 0; r < 14; ++r) {
            std::string resource = "Cell" + std::to_string(r % 5);
            if (r == 7) resource = "CELL1";
            if (r == 9) resource = "Cell2.";
            const std::string dir =
                test::Join(project, "C\\" + configuration + "\\R\\" + (r == 9 ? std::string("Cell2") : resource));
            test::MakeFolder(dir);
            nodes += "RESOURCE,2," + resource + "," + types[(r + c) % 4] + "\r\n";
            if ((r + c) % 6 != 5)
                test::WriteBytes(test::Join(dir, resource + ".SET"), (r + c) % 3 == 0 ? forced : settings);
            for (int t = 0; t < 3; ++t) {
                const std::string task = t == 2 ? resource : "T" + std::to_string((r + t) % 4);
                nodes += "TASK,3," + task + ",x," + types[(r + t) % 4] + "\r\n";
                if ((r + t + c) % 5 != 4 && t != 2)
                    test::WriteBytes(
                        test::Join(dir, task + ".set"),
                        "TYPE := CYCLIC;\r\nINTERVAL := " + std::string(intervals[(r * t + c) % 4]) + ";\r\n");
            }
        }
    }
    test::WriteBytes(test::Join(project, "nodes.txt"), nodes);
}

class Jobs : public ::testing::Test {
protected:
    void SetUp() override {
        test::CopyTree(QENT_EXAMPLES "/tool", tool_);
        test::CopyTree(QENT_EXAMPLES "/project", pristine_ + "-example");
        MakeLargerProject(pristine_ + "-larger");
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
    }

    engine::RunInputs Inputs(bool larger) const {
        return larger ? engine::RunInputs{project_ + "\\P.ini", project_ + "\\nodes.txt", project_}
                      : engine::RunInputs{project_ + "\\Plant.ini", project_ + "\\nodes.txt", project_};
    }

    // One run on a fresh copy of the project, on `threads` threads (0: on the run's own thread,
    // with no executor, as the hook runs); with `failUnit`, call `failCall` of that unit fails.
    RunResult RunOnce(bool larger, const Kind& kind, size_t threads, std::optional<size_t> failUnit = std::nullopt,
                      int failCall = -1) {
        std::filesystem::remove_all(std::filesystem::u8path(test::Join(dir_.Path(), "Project")));
        test::CopyTree(pristine_ + (larger ? "-larger" : "-example"), project_);
        Transcript sink(kind.bytes);
        if (failUnit) platform::FailUnitCallAfter(*failUnit, failCall);
        engine::RunOutcome outcome;
        if (threads == 0) {
            outcome = engine::Run(Inputs(larger), engine::kEnglish, kind.mode, sink);
        } else {
            cli::UnitThreads executor(sink, threads);
            EXPECT_EQ(executor.Threads(), threads);
            outcome = engine::Run(Inputs(larger), engine::kEnglish, kind.mode, sink, nullptr, &executor);
        }
        RunResult result;
        if (failUnit) {
            result.failed = platform::FailedPlatformCall();
            platform::FailUnitCallAfter(0, -1);
        }
        result.heard = std::move(sink.lines);
        result.outcome = std::to_string(outcome.resources) + " " + std::to_string(outcome.selectedResources) + " " +
                         std::to_string(outcome.tasks) + " " + std::to_string(outcome.taskCheckOff) + " " +
                         std::to_string(static_cast<int>(outcome.unreadableInput)) + " " +
                         std::to_string(outcome.throughProject) + " " + std::to_string(outcome.changes);
        result.files = test::TreeContents(project_);
        return result;
    }

    static void ExpectSame(const RunResult& one, const RunResult& many, const std::string& what) {
        EXPECT_EQ(one.heard, many.heard) << what;
        EXPECT_EQ(one.outcome, many.outcome) << what;
        EXPECT_EQ(one.files, many.files) << what;
        EXPECT_EQ(one.failed.has_value(), many.failed.has_value()) << what;
        if (one.failed && many.failed) {
            EXPECT_EQ(one.failed->path, many.failed->path) << what;
            EXPECT_EQ(one.failed->unit, many.failed->unit) << what;
        }
    }

    test::ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string tool_ = dir_.File("Tool");
    const std::string pristine_ = dir_.File("Pristine");
    const std::string project_ = dir_.File("Project");
};

TEST_F(Jobs, ManyThreadsTellAndWriteWhatOneThreadDoes) {
    for (const bool larger : {false, true}) {
        for (const Kind& kind : kKinds) {
            const RunResult one = RunOnce(larger, kind, 0);
            ASSERT_GT(one.heard.size(), larger ? 250u : 15u) << kind.name;
            for (const size_t threads : {1u, 2u, 4u, 8u})
                ExpectSame(one, RunOnce(larger, kind, threads),
                           std::string(larger ? "larger " : "example ") + kind.name + " on " + std::to_string(threads) +
                               " threads");
        }
    }
}

// Call k of unit u fails in turn, for every k that the unit makes (and one more, which fails
// nothing), on a few units of each pass of the larger project: four threads give what one gives.
TEST_F(Jobs, CallKOfUnitUFailsAlikeOnFourThreads) {
    // Each line is a unit of each pass: 57 lines a configuration, a resource line and its three
    // tasks in turn. Resource lines (Cell0, CELL1, Cell2.), a task and a task of its resource's name.
    const size_t units[] = {1, 29, 94, 173, 301};
    for (const Kind& kind : {kKinds[0], kKinds[3]}) {
        for (const size_t unit : units) {
            bool failedOne = false;
            for (int call = 0; call < 40; ++call) {
                const RunResult one = RunOnce(true, kind, 0, unit, call);
                ExpectSame(one, RunOnce(true, kind, 4, unit, call),
                           std::string(kind.name) + " unit " + std::to_string(unit) + " call " + std::to_string(call));
                failedOne = failedOne || one.failed.has_value();
                if (!one.failed) break;
            }
            EXPECT_TRUE(failedOne) << "unit " << unit << " makes no platform call";
        }
    }
}

// The processors that the process may use: its affinity mask, which `taskset` narrows; the test
// run under taskset names how many it gave (QENT_TEST_PROCESSORS).
TEST(Processors, AreThoseOfTheAffinityMask) {
    const size_t usable = platform::UsableProcessors();
    EXPECT_GE(usable, 1u);
    const unsigned machine = std::thread::hardware_concurrency();
    if (machine != 0) {
        EXPECT_LE(usable, machine);
    }
    const std::string given = platform::EnvironmentValue("QENT_TEST_PROCESSORS");
    if (!given.empty()) {
        EXPECT_EQ(usable, std::stoul(given));
    }
}

// The executor's own rule: units of one file run one after the other in the order handed over,
// never at once; every unit's findings are told in that order, whichever finished first.
TEST(UnitThreads, UnitsOfOneFileNeverOverlapAndAllAreToldInOrder) {
    Transcript told(false);
    std::mutex lock;
    std::map<std::string, int> running;
    std::map<std::string, std::vector<size_t>> started;
    bool overlapped = false;
    {
        cli::UnitThreads threads(told, 6);
        ASSERT_EQ(threads.Threads(), 6u);
        for (size_t index = 0; index < 300; ++index) {
            const std::vector<std::string> keys = {"F" + std::to_string(index % 7), "G" + std::to_string(index % 3)};
            engine::UnitOfWork unit;
            unit.index = index;
            threads.Execute(unit, keys, [&, index, keys](engine::FindingSink& sink) {
                {
                    const std::lock_guard<std::mutex> held(lock);
                    for (const std::string& key : keys) {
                        overlapped = overlapped || running[key]++ > 0;
                        started[key].push_back(index);
                    }
                }
                std::this_thread::yield();
                engine::Place place;
                place.index = index;
                sink.Reached(place);
                const std::lock_guard<std::mutex> held(lock);
                for (const std::string& key : keys) --running[key];
                return engine::UnitExecutor::End::kDone;
            });
        }
        threads.Finish();
    }
    EXPECT_FALSE(overlapped);
    for (const auto& [key, order] : started) {
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << key;
    }
    ASSERT_EQ(told.lines.size(), 300u);
    for (size_t index = 0; index < 300; ++index) EXPECT_EQ(told.lines[index], "reached || " + std::to_string(index));
}

// A unit that ran short of memory beside others is run once more alone: no other unit runs while
// it does, and only what that second call told is told, in its place.
TEST(UnitThreads, AUnitShortOfMemoryRunsAgainAloneAndOnlyThatRunIsTold) {
    using End = engine::UnitExecutor::End;
    Transcript told(false);
    std::atomic<int> others{0};
    std::atomic<bool> alone{false};
    std::atomic<int> startedWhileAlone{0}, othersWhenAlone{-1}, calls{0};
    {
        cli::UnitThreads threads(told, 4);
        ASSERT_EQ(threads.Threads(), 4u);
        for (size_t index = 0; index < 60; ++index) {
            engine::UnitOfWork unit;
            threads.Execute(unit, {"F" + std::to_string(index)}, [&, index](engine::FindingSink& sink) {
                engine::Place place;
                place.index = index;
                if (index != 20) {
                    if (alone) ++startedWhileAlone;
                    ++others;
                    for (int spin = 0; spin < 200; ++spin) std::this_thread::yield();
                    sink.Reached(place);
                    --others;
                    return End::kDone;
                }
                place.task = ++calls == 1 ? "beside others" : "alone";
                sink.Reached(place);
                if (calls == 1) return End::kShortOfMemory;
                alone = true;
                othersWhenAlone = others.load();
                for (int spin = 0; spin < 2000; ++spin) std::this_thread::yield();
                alone = false;
                return End::kShortOfMemory;  // called again, what it tells stands
            });
        }
        threads.Finish();
    }
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(othersWhenAlone.load(), 0);
    EXPECT_EQ(startedWhileAlone.load(), 0);
    ASSERT_EQ(told.lines.size(), 60u);
    EXPECT_EQ(told.lines[20], "reached ||alone 20");
    for (size_t index = 0; index < 60; ++index) {
        if (index != 20) {
            EXPECT_EQ(told.lines[index], "reached || " + std::to_string(index));
        }
    }
}

// What a unit to be run again alone takes back: the plans it made, over those of units before
// it, and the changes it counted; a real unit that wrote a file takes back nothing.
TEST_F(Jobs, AUnitsWriterTakesBackItsPlansButNoFileItWrote) {
    test::CopyTree(pristine_ + "-example", project_);
    const std::string settings = project_ + "\\C\\Plant\\R\\Press\\Press.SET";
    const std::string original = test::ReadBytes(settings);
    const writes::Rewrite append = [](std::string_view old, writes::TextSink& out) {
        out.Append(old);
        out.Append("X");
    };
    Transcript sink(false);
    const std::unique_ptr<writes::Writer> dry = writes::MakeWriter(WriteMode::kDryRun);
    const std::unique_ptr<writes::Writer> before = dry->ForUnit();
    before->Direct(&sink, {}, nullptr);
    ASSERT_TRUE(before->Rewrite(settings, append).done);
    const std::unique_ptr<writes::Writer> unit = dry->ForUnit();
    unit->Direct(&sink, {}, nullptr);
    ASSERT_TRUE(unit->Rewrite(settings, append).done);
    ASSERT_TRUE(unit->Rewrite(settings, append).done);
    EXPECT_EQ(*dry->Planned(settings), original + "XXX");
    EXPECT_EQ(dry->Changes(), 3u);
    EXPECT_TRUE(unit->Undo());
    ASSERT_TRUE(dry->Planned(settings));
    EXPECT_EQ(*dry->Planned(settings), original + "X");
    EXPECT_EQ(dry->Changes(), 1u);
    EXPECT_TRUE(before->Undo());
    EXPECT_EQ(dry->Planned(settings), nullptr);
    EXPECT_EQ(dry->Changes(), 0u);
    EXPECT_EQ(test::ReadBytes(settings), original);

    const std::unique_ptr<writes::Writer> real = writes::MakeWriter(WriteMode::kReal);
    const std::unique_ptr<writes::Writer> idle = real->ForUnit();
    EXPECT_TRUE(idle->Undo());
    const std::unique_ptr<writes::Writer> wrote = real->ForUnit();
    wrote->Direct(&sink, {}, nullptr);
    ASSERT_TRUE(wrote->Rewrite(settings, append).done);
    EXPECT_FALSE(wrote->Undo());
    EXPECT_EQ(real->Changes(), 1u);
    EXPECT_EQ(test::ReadBytes(settings), original + "X");
}

// A dry run asks whether a program holds a settings file for itself with a hold that keeps
// nobody out: another check's hold does not make the file held, a real run's does.
TEST_F(Jobs, ADryRunSeesAProgramThatHoldsAFileButNotAnotherCheck) {
    const std::string settings = pristine_ + "-example\\C\\Plant\\R\\Press\\Press.SET";
    {
        const test::SharedHold other(settings);
        ASSERT_TRUE(other.Held());
        EXPECT_TRUE(platform::HeldFile::CanHold(settings));
        const test::SharedHold another(settings);
        EXPECT_TRUE(another.Held()) << "the check's own test must have let the file go";
    }
    std::optional<platform::HeldFile> held = platform::HeldFile::Open(settings);
    ASSERT_TRUE(held);
    EXPECT_FALSE(platform::HeldFile::CanHold(settings));
    EXPECT_EQ(platform::LastFileError(), platform::FileError::kHeld);
    const test::SharedHold check(settings);
    EXPECT_FALSE(check.Held());
}

// Two checks of one project side by side, each on four threads: neither ever says that a file is
// held by another program.
TEST_F(Jobs, TwoChecksAtOnceNeverSeeEachOtherAsHolder) {
    test::CopyTree(pristine_ + "-larger", project_);
    std::atomic<int> held{0};
    const auto check = [&] {
        for (int round = 0; round < 10; ++round) {
            Transcript sink(false);
            cli::UnitThreads executor(sink, 4);
            engine::Run(Inputs(true), engine::kEnglish, WriteMode::kDryRun, sink, nullptr, &executor);
            for (const std::string& line : sink.lines)
                if (line.find("held by another program") != std::string::npos) ++held;
        }
    };
    std::thread first(check);
    std::thread second(check);
    first.join();
    second.join();
    EXPECT_EQ(held.load(), 0);
}

}  // namespace
}  // namespace qent
