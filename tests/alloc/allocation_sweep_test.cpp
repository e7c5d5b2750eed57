// Memory that runs out at every step: each allocation of a whole hook run over the example
// project, of a forcing of one settings file and of an online query is failed in turn, once and
// from there on. Every step must end with the program alive, the export's failure result or the
// run's OutOfMemory message, each settings file holding its old or its new bytes, no file left
// behind, and (in the sanitizer build, whose leak check runs when the program ends) no memory
// kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "engine.h"
#include "failing_allocator.h"
#include "host_text.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "text/text.h"

namespace qent {
namespace {

namespace fs = std::filesystem;
using test::AllocationFailure;
using test::AllocationsUncounted;
using test::Join;
using test::ReadBytes;
using test::Widen;
using test::WriteBytes;

// ---- The host's side: messages recorded outside the count ------------------------------------

std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
}

std::string Utf8Of(const QentWideChar* message) {
    return text::Utf16ToUtf8(text::Utf16Of(message));
}

void QENT_CDECL OnProgress(const QentWideChar* message, int32_t, int32_t, int32_t*) {
    const AllocationsUncounted hostsOwnWork;
    Messages().push_back("progress: " + Utf8Of(message));
}

void QENT_CDECL OnError(const QentWideChar* message, const QentWideChar*, const QentWideChar*, int32_t, int32_t) {
    const AllocationsUncounted hostsOwnWork;
    Messages().push_back("error: " + Utf8Of(message));
}

// ---- The sweep ----------------------------------------------------------------------------------

const char* Name(AllocationFailure how) {
    return how == AllocationFailure::kOnce ? "once" : "from there on";
}

// Fails allocation 0, 1, 2, ... of `call` in turn, `how` says for how long, until a call makes no
// allocation that fails; `reset` puts the files back before each call and `check` looks at what
// the call left. Stops at the first step whose check fails. The number of steps swept.
uint64_t Sweep(AllocationFailure how, const std::function<void()>& reset, const std::function<void()>& call,
               const std::function<void(bool failed)>& check) {
    for (uint64_t step = 0;; ++step) {
        SCOPED_TRACE("allocation " + std::to_string(step) + " failed " + Name(how));
        reset();
        test::FailAllocation(step, how);
        call();
        const bool failed = test::AnAllocationFailed();
        test::StopCountingAllocations();
        check(failed);
        if (!failed || testing::Test::HasFailure()) return step;
    }
}

// The allocations of a call after a first one, which makes what the process makes once (the time
// zone, the setting lines).
uint64_t AllocationsOf(const std::function<void()>& reset, const std::function<void()>& call) {
    reset();
    call();
    reset();
    test::CountAllocations();
    call();
    return test::StopCountingAllocations();
}

constexpr AllocationFailure kHowLong[] = {AllocationFailure::kOnce, AllocationFailure::kFromThere};

// The messages that a step gives when it cannot have what it works on: memory for the step
// itself, or a text that the engineering library could not hand over for want of memory (a path
// that comes back empty names a file that cannot be read, an I/O target that cannot be looked up
// is none).
bool IsFailureMessage(const std::string& message) {
    for (const char* start : {"error: OutOfMemory (", "error: FileOpenError (", "error: There is no target setting."})
        if (message.rfind(start, 0) == 0) return true;
    return false;
}

// Whether `got` is `reference` with some messages left out and failure messages put in: a step
// that ran short is reported as such, and the ones that could not run say nothing.
bool IsReferenceWithStepsThatFailed(const std::vector<std::string>& got, const std::vector<std::string>& reference) {
    size_t next = 0;
    for (const std::string& message : got) {
        size_t at = next;
        while (at < reference.size() && reference[at] != message) ++at;
        if (at < reference.size()) {
            next = at + 1;
        } else if (!IsFailureMessage(message)) {
            return false;
        }
    }
    return true;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

// ---- The example project, copied for each test ------------------------------------------------

class ExampleProject : public testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(QENT_EXAMPLES) / "project", fs::path(project_), fs::copy_options::recursive);
        fs::copy(fs::path(QENT_EXAMPLES) / "tool", fs::path(tool_), fs::copy_options::recursive);
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
        for (const char* resource : kResources) {
            const std::string folder = ResourceDir(resource);
            oldSettings_[resource] = ReadBytes(Settings(resource));
            namesBefore_[resource] = test::NamesIn(folder);
        }
        // The first run makes what the library makes once for the whole process; the second is
        // the reference that every failing run is held to.
        RunHook();
        Reset();
        Messages().clear();
        RunHook();
        reference_ = Messages();
        for (const char* resource : kResources) newSettings_[resource] = ReadBytes(Settings(resource));
        Reset();
    }

    std::string ResourceDir(const std::string& resource) const { return Join(project_, "C\\Plant\\R\\" + resource); }
    std::string Settings(const std::string& resource) const { return Join(ResourceDir(resource), resource + ".SET"); }

    void RunHook() { QentHandleResource(argumentString_.c_str(), 0x0409, &OnProgress, &OnError); }

    // The old settings back, no revision copy: the state before a run.
    void Reset() {
        Messages().clear();
        for (const char* resource : kResources) {
            if (ReadBytes(Settings(resource)) != oldSettings_[resource])
                WriteBytes(Settings(resource), oldSettings_[resource]);
            fs::remove(fs::path(Join(ResourceDir(resource), "RevNo_QV.txt")));
        }
    }

    // Each settings file holds its old or its new bytes, each folder what it held and at most a
    // whole revision copy.
    void CheckFiles() {
        const std::string revision = ReadBytes(Join(tool_, "Bvk\\RevNo.txt"));
        for (const char* resource : kResources) {
            const std::string now = ReadBytes(Settings(resource));
            EXPECT_TRUE(now == oldSettings_[resource] || now == newSettings_[resource])
                << resource << ".SET holds neither its old nor its new bytes:\n"
                << now;
            std::vector<std::string> names = test::NamesIn(ResourceDir(resource));
            const auto copy = std::find(names.begin(), names.end(), "RevNo_QV.txt");
            if (copy != names.end()) {
                EXPECT_EQ(ReadBytes(Join(ResourceDir(resource), "RevNo_QV.txt")), revision) << resource;
                names.erase(copy);
            }
            EXPECT_EQ(names, namesBefore_[resource]) << "a file was left behind in " << resource;
        }
    }

    static constexpr const char* kResources[] = {"Press", "Oven", "Logger"};
    test::ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("project");
    const std::string tool_ = dir_.File("tool");
    const std::basic_string<QentWideChar> argumentString_ =
        Widen("INIFILE=\"" + Join(project_, "Plant.ini") + "\" NODES=\"" + Join(project_, "nodes.txt") +
              "\" PROJECT=\"" + project_ + "\"");
    std::map<std::string, std::string> oldSettings_;
    std::map<std::string, std::string> newSettings_;
    std::map<std::string, std::vector<std::string>> namesBefore_;
    std::vector<std::string> reference_;
};

TEST_F(ExampleProject, AHookRunThatRunsOutOfMemoryAtAnyStepReportsItAndKeepsEveryFileWhole) {
    ASSERT_FALSE(reference_.empty());
    const uint64_t allocations = AllocationsOf([&] { Reset(); }, [&] { RunHook(); });
    for (const AllocationFailure how : kHowLong) {
        const uint64_t swept = Sweep(
            how, [&] { Reset(); }, [&] { RunHook(); },
            [&](bool failed) {
                CheckFiles();
                if (failed)
                    EXPECT_TRUE(IsReferenceWithStepsThatFailed(Messages(), reference_))
                        << "messages:\n"
                        << Listed(Messages()) << "a run without failures sends:\n"
                        << Listed(reference_);
                else
                    EXPECT_EQ(Messages(), reference_);
            });
        EXPECT_EQ(swept, allocations) << Name(how);
        std::printf("a hook run over the example project: %llu allocations%s, each failed %s\n",
                    static_cast<unsigned long long>(swept), test::MallocIsCounted() ? " (malloc included)" : "",
                    Name(how));
    }
}

TEST_F(ExampleProject, ForcingTheDefaultsGivesMinusOneOrItsResultAtAnyStepAndKeepsTheFileWhole) {
    const std::string dir = ResourceDir("Press");
    const auto call = [&] { return QentSetResourceDefault(dir.c_str(), "Press"); };
    int32_t result = 0;
    const uint64_t allocations = AllocationsOf([&] { Reset(); }, [&] { result = call(); });
    ASSERT_EQ(result, QENT_SETTINGS_CHANGED);
    for (const AllocationFailure how : kHowLong) {
        const uint64_t swept = Sweep(
            how, [&] { Reset(); }, [&] { result = call(); },
            [&](bool failed) {
                CheckFiles();
                const std::string now = ReadBytes(Settings("Press"));
                EXPECT_TRUE(result == QENT_SETTINGS_CHANGED || (failed && result == QENT_SETTINGS_FAILED)) << result;
                // A call that reports a failure has left the file as it was.
                EXPECT_EQ(now, result == QENT_SETTINGS_FAILED ? oldSettings_["Press"] : newSettings_["Press"]);
            });
        EXPECT_EQ(swept, allocations) << Name(how);
        std::printf("forcing the defaults of Press.SET: %llu allocations, each failed %s\n",
                    static_cast<unsigned long long>(swept), Name(how));
    }
}

// The engine's own forcing, as qent calls it, with and without the change's bytes: whatever
// allocation fails, a file that holds its new bytes is reported as changed, and one reported as
// not written holds its old ones.
TEST_F(ExampleProject, AForcedFileIsReportedWrittenExactlyWhenItWasWrittenAtAnyStep) {
    const std::string dir = ResourceDir("Press");
    for (const engine::ChangeBytes bytes : {engine::ChangeBytes::kNotKept, engine::ChangeBytes::kKept}) {
        engine::SettingsOutcome outcome;
        const auto call = [&] { outcome = engine::SetResourceDefaults(dir, "Press", engine::WriteMode::kReal, bytes); };
        const uint64_t allocations = AllocationsOf([&] { Reset(); }, call);
        ASSERT_EQ(outcome.result, engine::SettingsResult::kChanged);
        ASSERT_TRUE(outcome.change);
        EXPECT_EQ(outcome.change->after != nullptr, bytes == engine::ChangeBytes::kKept);
        for (const AllocationFailure how : kHowLong) {
            const uint64_t swept = Sweep(
                how, [&] { Reset(); }, call,
                [&](bool failed) {
                    CheckFiles();
                    const std::string now = ReadBytes(Settings("Press"));
                    const bool written = outcome.result == engine::SettingsResult::kChanged;
                    EXPECT_TRUE(written || (failed && outcome.result == engine::SettingsResult::kFailed));
                    EXPECT_EQ(now, written ? newSettings_["Press"] : oldSettings_["Press"]);
                    // A want of memory after the write costs the change's record, never the write.
                    if (!failed) {
                        EXPECT_EQ(outcome.afterWrite, engine::WriteFailure::kNone);
                    }
                });
            EXPECT_EQ(swept, allocations) << Name(how);
            std::printf("forcing Press.SET through the engine, bytes %s: %llu allocations, each failed %s\n",
                        bytes == engine::ChangeBytes::kKept ? "kept" : "not kept",
                        static_cast<unsigned long long>(swept), Name(how));
        }
    }
}

TEST_F(ExampleProject, AnOnlineQueryGivesNoAnswerOrItsAnswerAtAnyStep) {
    const std::string log = dir_.File("EngSystem.log");
    const test::ScopedEnvironmentVariable logVariable("QENT_SYSLOG", log);
#ifdef _WIN32
    // The stand-in is found in the host's folder, and its exit code says online.
    const test::ScopedEnvironmentVariable exitCode("QENT_STANDIN_EXIT_CODE", "0x601");
    const int32_t expected = QENT_ONLINE;
#else
    // Linux looks for programs on PATH only, and an exit status of 8 bits cannot say online.
    const std::string folder = fs::path(QENT_TEST_PROGRAMS).string();
    const test::ScopedEnvironmentVariable path("PATH", folder + ":" + test::VariableOr("PATH", ""));
    const int32_t expected = QENT_NOT_ONLINE;
#endif
    int32_t answer = 0;
    const auto call = [&] { answer = QentChkBvkOnlineMode(project_.c_str()); };
    const auto forgetLog = [&] { fs::remove(fs::path(log)); };
    const uint64_t allocations = AllocationsOf(forgetLog, call);
    const int32_t reference = answer;
    ASSERT_EQ(answer, expected);
    for (const AllocationFailure how : kHowLong) {
        const uint64_t swept = Sweep(how, forgetLog, call, [&](bool) {
            EXPECT_TRUE(answer == reference || answer == QENT_NOT_ONLINE) << answer;
            // Each entry is written whole with one write, or not at all.
            const std::string entries = test::Exists(log) ? ReadBytes(log) : std::string();
            EXPECT_TRUE(entries.empty() || entries.back() == '\n') << entries;
        });
        EXPECT_EQ(swept, allocations) << Name(how);
        std::printf("an online query: %llu allocations, each failed %s\n", static_cast<unsigned long long>(swept),
                    Name(how));
    }
}

}  // namespace
}  // namespace qent
