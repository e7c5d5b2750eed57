// A file that takes another's name has its bytes on the disk before it takes the name, and the
// folder's names go to the disk after: after a crash of the machine the name gives the old bytes
// or the new ones, never a file whose bytes the disk never got. A killed program shows none of
// this (the system still writes what it was given); the order of the calls does, as the record of
// platform calls keeps it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"
#include "second_program.h"
#include "store.h"

namespace qent {
namespace {

using platform::FailedCall;
using platform::PlatformCall;
using test::Join;
using test::WriteBytes;

// The flushes and renames of a record, one a line: "flush PATH", "rename PATH".
std::vector<std::string> FlushesAndRenames(const std::vector<FailedCall>& record) {
    std::vector<std::string> steps;
    for (const FailedCall& call : record) {
        if (call.kind == PlatformCall::kFlush) steps.push_back("flush " + call.path);
        if (call.kind == PlatformCall::kRename) steps.push_back("rename " + call.path);
    }
    return steps;
}

// The path, as the platform names it, that the record's rename to a file called `name` gave.
std::string RenamedTo(const std::vector<FailedCall>& record, const std::string& name) {
    for (const FailedCall& call : record) {
        const size_t separator = call.path.find_last_of("/\\");
        if (call.kind == PlatformCall::kRename && separator != std::string::npos &&
            call.path.substr(separator + 1) == name)
            return call.path;
    }
    ADD_FAILURE() << "no rename to " << name;
    return name;
}

// A durable replacement of `renamed`: the new file's bytes, then its name, then the folder's names.
std::vector<std::string> DurableReplacement(const std::string& renamed) {
    const std::string folder = renamed.substr(0, renamed.find_last_of("/\\"));
    return {"flush " + renamed + std::string(platform::HeldFile::kNewFileSuffix), "rename " + renamed,
            "flush " + folder};
}

// A project of one resource whose settings file is not at its defaults, with a revision file to
// copy into its folder.
class FlushOrder : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClearMessages();
        test::MakeFolder(ResourceDir());
        test::MakeFolder(Join(tool_, "Bvk"));
        WriteBytes(Join(tool_, "Bvk\\RevNo.txt"), "Rev 7\r\n");
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
        WriteBytes(Join(project_, "Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
        WriteBytes(Join(project_, "nodes.txt"), "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\n");
        WriteBytes(Join(ResourceDir(), "ResA.SET"), "RESOURCE\r\n\tIO_TARGET: Io1\r\nEND_RESOURCE\r\n");
    }

    std::string ResourceDir() const { return Join(project_, "C\\Conf1\\R\\ResA"); }

    void RunHook() const {
        const std::string arguments = "INIFILE=\"" + Join(project_, "Plant.ini") + "\" NODES=\"" +
                                      Join(project_, "nodes.txt") + "\" PROJECT=\"" + project_ + "\"";
        QentHandleResource(test::Widen(arguments).c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
    }

    test::ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("Proj");
    const std::string tool_ = dir_.File("Tool");
};

struct Replacing {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> replaced;  // the names of the files replaced, in the order of their replacement
};

TEST_F(FlushOrder, EveryNewFileIsOnTheDiskBeforeItTakesTheNameAndTheFolderAfter) {
    const std::vector<Replacing> cases = {
        {"the settings file forced to its defaults",
         [this] { EXPECT_EQ(QentSetResourceDefault(ResourceDir().c_str(), "ResA"), 1); },
         {"ResA.SET"}},
        {"a hook run: the settings file forced, the revision file copied",
         [this] { RunHook(); },
         {"ResA.SET", "RevNo_QV.txt"}},
    };
    for (const Replacing& replacing : cases) {
        SCOPED_TRACE(replacing.what);
        SetUp();
        platform::RecordPlatformCalls();
        replacing.act();
        const std::vector<FailedCall> record = platform::TakeRecordedPlatformCalls();
        std::vector<std::string> durable;
        for (const std::string& name : replacing.replaced) {
            const std::vector<std::string> steps = DurableReplacement(RenamedTo(record, name));
            durable.insert(durable.end(), steps.begin(), steps.end());
        }
        EXPECT_EQ(FlushesAndRenames(record), durable);
    }
}

#ifndef _WIN32
// The calls as the system saw them, which strace lists one a line ("PID fsync(3</path>) = 0",
// "PID rename("/from", "/to") = 0"), as the record keeps them.
std::vector<FailedCall> SystemCalls(const std::string& listing) {
    std::vector<FailedCall> calls;
    for (size_t start = 0, end; start < listing.size(); start = end + 1) {
        end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(start, end - start);
        const size_t flushed = line.find("fsync(");
        const size_t renamed = line.find("rename(");
        if (flushed != std::string::npos) {
            const size_t from = line.find('<', flushed) + 1;
            calls.push_back({PlatformCall::kFlush, line.substr(from, line.find(">)", from) - from)});
        } else if (renamed != std::string::npos) {
            const size_t to = line.find(", \"", renamed) + 3;
            calls.push_back({PlatformCall::kRename, line.substr(to, line.find('"', to) - to)});
        }
    }
    return calls;
}

// As the system saw the calls, where strace is installed: a flush that the record keeps but that
// never reaches the system shows here.
TEST_F(FlushOrder, TheSystemHasTheNewSettingsFileFlushedBeforeItsRenameAndTheFolderAfter) {
    uint32_t error = 0;
    const std::optional<std::string> strace = platform::FindProgram("strace", error);
    if (!strace) GTEST_SKIP() << "strace is not installed";
    const std::string listing = dir_.File("calls.txt");
    // The leak checker of a sanitized build cannot run under a tracer: the traced program goes without.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck =
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) + "detect_leaks=0";
    std::string commandLine = *strace + " -f -qq -y -e trace=fsync,fdatasync,sync_file_range,rename,renameat,renameat2";
    for (const std::string& argument :
         {std::string("-E"), noLeakCheck, std::string("-o"), listing, test::SecondProgramPath(), std::string("die-at"),
          ResourceDir(), std::string("ResA"), std::string("-1")})
        commandLine += " " + platform::QuoteArgument(argument, platform::AnsiCodePage());
    std::optional<platform::ChildProcess> traced =
        platform::ChildProcess::Start(*strace, commandLine, platform::CurrentDirectory(), error);
    ASSERT_TRUE(traced) << "cannot start " << *strace << " (error " << error << ")";
    EXPECT_EQ(test::EndOf(traced), std::optional<uint32_t>(102)) << "QentSetResourceDefault gave 1";
    const std::vector<FailedCall> calls = SystemCalls(test::ReadBytes(listing));
    EXPECT_EQ(FlushesAndRenames(calls), DurableReplacement(RenamedTo(calls, "ResA.SET")));
}
#endif

}  // namespace
}  // namespace qent
