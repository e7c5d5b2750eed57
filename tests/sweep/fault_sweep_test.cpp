// Every platform call fails in turn: a whole hook run over the example project, a call of
// QentSetResourceDefault and an online query are run once for each N with the Nth platform call
// made to fail (a read, an INI read, a settings-store read, a copy or a step of it, the log
// append, the search for the query program, its start, the wait for it). After each, the process
// is alive, the run went on or stopped as its rules say for that failure, and no file was lost:
// each settings file holds its old or its new bytes, each revision copy is whole or absent, and
// no new file is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "api/engine.h"
#include "hook_recorder.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"

namespace qent {
namespace {

using platform::FailedCall;
using platform::PlatformCall;
using test::ReadBytes;
using test::ScratchDir;
using Tree = std::map<std::string, std::string>;

// Far more calls than any of the runs below makes: a sweep that reaches it never ended.
constexpr int kMostCalls = 2000;

// Runs `call` with the platform call after `calls` made to fail; the call that failed, if any.
template <typename Call>
std::optional<FailedCall> WithFailureAfter(int calls, Call call) {
    platform::FailPlatformCallAfter(calls);
    call();
    std::optional<FailedCall> failed = platform::FailedPlatformCall();
    platform::FailPlatformCallAfter(-1);
    return failed;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether `part` is `whole` with some of its entries left out, the rest in their order.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    auto at = whole.begin();
    for (const std::string& entry : part) {
        at = std::find(at, whole.end(), entry);
        if (at == whole.end()) return false;
        ++at;
    }
    return true;
}

class FaultSweep : public testing::Test {
protected:
    void SetUp() override {
        test::CopyTree(QENT_EXAMPLES "/tool", tool_);
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
        test::CopyTree(QENT_EXAMPLES "/project", original_);
        revision_ = ReadBytes(tool_ + "\\Bvk\\RevNo.txt");
    }

    // A fresh copy of the example project, run by the hook; its messages.
    std::vector<std::string> RunHook() {
        ResetProject();
        test::ClearMessages();
        const std::basic_string<QentWideChar> arguments =
            test::Widen("INIFILE=\"" + Ini() + "\" NODES=\"" + Nodes() + "\" PROJECT=\"" + project_ + "\"");
        QentHandleResource(arguments.c_str(), engine::kEnglish, &test::RecordProgress, &test::RecordError);
        return test::RecordedLines();
    }

    void ResetProject() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::u8path(project_), ignored);
        test::CopyTree(original_, project_);
    }

    std::string Ini() const { return project_ + "\\Plant.ini"; }
    std::string Nodes() const { return project_ + "\\nodes.txt"; }

    // Each settings file holds the bytes it had before or those of a run without faults; each
    // revision copy is missing or whole; nothing else is there. The number of copies made.
    int CheckNothingLost(const Tree& before, const Tree& after) const {
        int copies = 0;
        for (const auto& [name, bytes] : test::TreeContents(project_)) {
            SCOPED_TRACE(name);
            if (EndsWith(name, "RevNo_QV.txt")) {
                EXPECT_EQ(bytes, revision_) << "a revision copy that is not whole";
                ++copies;
            } else if (EndsWith(name, ".SET")) {
                EXPECT_TRUE(bytes == before.at(name) || bytes == after.at(name)) << "a settings file torn";
            } else {
                EXPECT_TRUE(before.count(name) == 1 && before.at(name) == bytes) << "a stray or changed file";
            }
        }
        return copies;
    }

    ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string tool_ = dir_.File("Tool");
    const std::string original_ = dir_.File("Original");
    const std::string project_ = dir_.File("Project");
    std::string revision_;
};

// Whether the run stopped at once, as it does when the processor-type list cannot be read (a
// failed read of the INI file's key names) or the node list cannot be opened.
bool StoppedAtOnce(const FailedCall& failed, const std::vector<std::string>& got, const std::string& ini,
                   const std::string& nodes) {
    const std::vector<std::string> iniError = {"error: FileOpenError (" + ini + ")"};
    return (failed.path == ini && got == iniError) || (failed.kind == PlatformCall::kOpen && failed.path == nodes);
}

// The messages of a run that failed at `failed`: what its rules give for that failure.
void CheckRunMessages(const FailedCall& failed, const std::vector<std::string>& got,
                      const std::vector<std::string>& clean, const std::string& ini, const std::string& nodes) {
    const std::string openError = "error: FileOpenError (" + failed.path + ")";
    if (StoppedAtOnce(failed, got, ini, nodes)) {
        EXPECT_EQ(got, std::vector<std::string>{openError});
        return;
    }
    // A settings file whose target cannot be looked up has none; a task file that cannot be
    // opened is named; every other message is one of the run without faults, in its order.
    std::vector<std::string> known;
    for (const std::string& line : got) {
        const bool noTarget = line.rfind("error: There is no target setting.", 0) == 0 &&
                              (failed.kind == PlatformCall::kReadWhole || failed.kind == PlatformCall::kStoreRead);
        if (line == openError || noTarget) continue;
        known.push_back(line);
    }
    EXPECT_TRUE(IsSubsequence(known, clean)) << testing::PrintToString(got);
    // A read that fails ends that file: what the rest of it would have given is not there. Any
    // other failure costs at most the messages of the one resource or task it concerned.
    if (failed.kind != PlatformCall::kRead && failed.kind != PlatformCall::kIniRead) {
        EXPECT_GE(known.size() + 1, clean.size()) << testing::PrintToString(got);
    }
}

TEST_F(FaultSweep, AHookRunGoesOnOrStopsAtEveryFailedCallAndLosesNoFile) {
    const Tree before = test::TreeContents(original_);
    const std::vector<std::string> clean = RunHook();
    const Tree after = test::TreeContents(project_);
    ASSERT_FALSE(clean.empty());
    const int resources = CheckNothingLost(before, after);
    ASSERT_EQ(resources, 3);

    int calls = 0;
    std::map<PlatformCall, int> kinds;
    // The host hears of a change only through its message: the run reads no file for the sake of
    // one, such as a revision copy's old or new bytes.
    std::vector<std::string> wholeReads;
    for (; calls < kMostCalls; ++calls) {
        std::vector<std::string> got;
        const std::optional<FailedCall> failed = WithFailureAfter(calls, [&] { got = RunHook(); });
        if (!failed) {
            EXPECT_EQ(got, clean);
            break;
        }
        ++kinds[failed->kind];
        if (failed->kind == PlatformCall::kReadWhole && EndsWith(failed->path, "RevNo_QV.txt"))
            wholeReads.push_back(failed->path);
        SCOPED_TRACE("platform call " + std::to_string(calls) + " failed, of kind " +
                     std::to_string(static_cast<int>(failed->kind)) + " on " + failed->path);
        const int copies = CheckNothingLost(before, after);
        CheckRunMessages(*failed, got, clean, Ini(), Nodes());
        // A run that went on made every revision copy but the one whose copy or path failed.
        const bool stopped = StoppedAtOnce(*failed, got, Ini(), Nodes()) || failed->kind == PlatformCall::kRead ||
                             failed->kind == PlatformCall::kIniRead;
        if (!stopped) {
            EXPECT_GE(copies, resources - 1);
        }
    }
    std::printf("[ sweep    ] a hook run over the example project: %d platform calls, each failed in turn\n", calls);
    EXPECT_LT(calls, kMostCalls);
    EXPECT_EQ(wholeReads, std::vector<std::string>{});
    for (PlatformCall kind :
         {PlatformCall::kIniRead, PlatformCall::kOpen, PlatformCall::kRead, PlatformCall::kReadWhole,
          PlatformCall::kStoreRead, PlatformCall::kCopy, PlatformCall::kHeldFileStep})
        EXPECT_GT(kinds[kind], 0) << "no call of kind " << static_cast<int>(kind) << " was failed";
}

TEST_F(FaultSweep, SetResourceDefaultGivesItsResultAtEveryFailedCallAndLosesNoFile) {
    const std::string folder = project_ + "\\C\\Plant\\R\\Press";
    const std::string file = folder + "\\Press.SET";
    ResetProject();
    const std::string old = ReadBytes(file);
    ASSERT_EQ(QentSetResourceDefault(folder.c_str(), "Press"), QENT_SETTINGS_CHANGED);
    const std::string forced = ReadBytes(file);

    int calls = 0;
    for (; calls < kMostCalls; ++calls) {
        ResetProject();
        int32_t result = 0;
        const std::optional<FailedCall> failed =
            WithFailureAfter(calls, [&] { result = QentSetResourceDefault(folder.c_str(), "Press"); });
        SCOPED_TRACE("platform call " + std::to_string(calls) + " failed");
        const std::string now = ReadBytes(file);
        if (!failed) {
            EXPECT_EQ(result, QENT_SETTINGS_CHANGED);
            EXPECT_EQ(now, forced);
            break;
        }
        // Only a failed flush of the folder comes after the new bytes have the name.
        EXPECT_TRUE((result == QENT_SETTINGS_FAILED && now == old) ||
                    (result == QENT_SETTINGS_CHANGED && now == forced))
            << result;
        EXPECT_EQ(test::NamesIn(folder), (std::vector<std::string>{"Fast.set", "Press.SET", "Slow.set"}));
    }
    std::printf("[ sweep    ] QentSetResourceDefault: %d platform calls, each failed in turn\n", calls);
    EXPECT_GE(calls, 6);  // the hold, the read, the new file, its write, its flush, the rename
    EXPECT_LT(calls, kMostCalls);
}

struct Answer {
    int32_t result;
    std::vector<std::string> entries;  // the log's entries, as OnlineQuerySweep::Entries gives them
};

const std::vector<std::string> kNotStarted = {"101 0 0x0", "121 1 0x90002"};

// What the query gives when a call of `kind` failed, against what it gives without a fault.
void CheckQueryAnswer(PlatformCall kind, const Answer& clean, const Answer& got) {
    switch (kind) {
        case PlatformCall::kAppend:  // an entry lost, the answer the same
            EXPECT_EQ(got.result, clean.result);
            EXPECT_EQ(got.entries.size() + 1, clean.entries.size());
            EXPECT_TRUE(IsSubsequence(got.entries, clean.entries));
            break;
        case PlatformCall::kFindProgram:
        case PlatformCall::kStart:
            EXPECT_EQ(got.result, QENT_NOT_ONLINE);
            EXPECT_EQ(got.entries, kNotStarted);
            break;
        case PlatformCall::kWait:  // no answer, and no entry after the start's
            EXPECT_EQ(got.result, QENT_NOT_ONLINE);
            EXPECT_EQ(got.entries, (std::vector<std::string>{"101 0 0x0", "117 0 0x0"}));
            break;
        case PlatformCall::kCurrentDirectory:  // an empty working folder: the start decides
            EXPECT_TRUE((got.result == clean.result && got.entries == clean.entries) ||
                        (got.result == QENT_NOT_ONLINE && got.entries == kNotStarted));
            break;
        default:
            ADD_FAILURE() << "a call the query does not make failed";
    }
}

class OnlineQuerySweep : public testing::Test {
protected:
    // The log's entries as "line level code": one entry a whole line, or the test fails.
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        std::string bytes = test::Exists(log_) ? ReadBytes(log_) : std::string();
        for (size_t start = 0, end; start < bytes.size(); start = end + 1) {
            end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::vector<std::string> fields;
            const std::string line = bytes.substr(start, end - start);
            for (size_t from = 0, tab;; from = tab + 1) {
                tab = line.find('\t', from);
                fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
                if (tab == std::string::npos) break;
            }
            EXPECT_EQ(fields.size(), 7u) << line;
            if (fields.size() == 7) entries.push_back(fields[5] + " " + fields[1] + " " + fields[3]);
        }
        return entries;
    }

    int32_t Query() {
        std::filesystem::remove(std::filesystem::u8path(log_));
        return QentChkBvkOnlineMode("C:\\Proj");
    }

    ScratchDir dir_;
    const std::string log_ = dir_.File("EngSystem.log");
    test::ScopedEnvironmentVariable logVariable_{"QENT_SYSLOG", log_};
#ifdef _WIN32
    // On Windows the stand-in can answer online, so that a failure's answer differs from it.
    test::ScopedEnvironmentVariable exitCode_{"QENT_STANDIN_EXIT_CODE", "0x601"};
#else
    test::ScopedEnvironmentVariable exitCode_{"QENT_STANDIN_EXIT_CODE", "0"};
    // Linux looks for programs on PATH only; on Windows the stand-in is found in the host's folder.
    test::ScopedEnvironmentVariable path_{
        "PATH",
        std::filesystem::path(platform::HostProgramPath()).parent_path().string() + ":" + test::VariableOr("PATH", "")};
#endif
};

TEST_F(OnlineQuerySweep, AnswersAsItsRulesSayAtEveryFailedCall) {
    const int32_t clean = Query();
    const std::vector<std::string> cleanEntries = Entries();
#ifdef _WIN32
    ASSERT_EQ(clean, QENT_ONLINE);
    ASSERT_EQ(cleanEntries, (std::vector<std::string>{"101 0 0x0", "117 0 0x0", "147 0 0x0"}));
#else
    ASSERT_EQ(clean, QENT_NOT_ONLINE);
    ASSERT_EQ(cleanEntries, (std::vector<std::string>{"101 0 0x0", "117 0 0x0"}));
#endif

    int calls = 0;
    for (; calls < kMostCalls; ++calls) {
        int32_t result = 0;
        const std::optional<FailedCall> failed = WithFailureAfter(calls, [&] { result = Query(); });
        const std::vector<std::string> entries = Entries();
        if (!failed) {
            EXPECT_EQ(result, clean);
            EXPECT_EQ(entries, cleanEntries);
            break;
        }
        SCOPED_TRACE("platform call " + std::to_string(calls) + " failed, of kind " +
                     std::to_string(static_cast<int>(failed->kind)));
        CheckQueryAnswer(failed->kind, {clean, cleanEntries}, {result, entries});
    }
    std::printf("[ sweep    ] QentChkBvkOnlineMode: %d platform calls, each failed in turn\n", calls);
    EXPECT_GE(calls, 6);  // three entries or two, the current folder, the search, the start, the wait
    EXPECT_LT(calls, kMostCalls);
}

}  // namespace
}  // namespace qent
