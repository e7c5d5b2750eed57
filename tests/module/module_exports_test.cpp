// The built library as a program sees it: loaded at run time, its four exports reached through
// the export table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../hook_recorder.h"
#include "QentHandleResource.h"
#include "loaded_library.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "settings_snapshot.h"
#include "store.h"

namespace qent::test {
namespace {

namespace fs = std::filesystem;

// Loads the built library, looks its exports up by name and calls them through typed pointers to
// check results, messages and files. The pointers in Exports hold only while the LoadedLibrary
// they came from stays loaded, since nothing in the struct keeps it so. Fixture tests share one
// arrangement of scratch store, log and variables, made before the load; the tests that need a
// fresh load build their own. Hook runs report through callbacks into one shared recorder, which
// has to be cleared before a run and read before the next.
struct Exports {
    // The casts check nothing: each function type has to match the real export in parameters and
    // calling convention. When the library is not loaded, Symbol gives null for all four, so the
    // struct can still be built.
    explicit Exports(const LoadedLibrary& library)
        : onlineMode(reinterpret_cast<QentChkBvkOnlineModeFunction>(library.Symbol(QENT_ONLINE_MODE_EXPORT))),
          projectPath(reinterpret_cast<QentGetProjectPathFunction>(library.Symbol(QENT_PROJECT_PATH_EXPORT))),
          hook(reinterpret_cast<QentHandleResourceFunction>(library.Symbol(QENT_HOOK_EXPORT))),
          setDefaults(reinterpret_cast<QentSetResourceDefaultFunction>(library.Symbol(QENT_SET_DEFAULTS_EXPORT))) {}
    // One name missing from the export table leaves its pointer null and makes this false, without
    // saying which.
    bool All() const { return onlineMode && projectPath && hook && setDefaults; }

    QentChkBvkOnlineModeFunction onlineMode;
    QentGetProjectPathFunction projectPath;
    QentHandleResourceFunction hook;
    QentSetResourceDefaultFunction setDefaults;
};

#ifndef _WIN32
// Linux finds programs on PATH only; Windows finds the stand-in in the host program's folder.
std::string ProgramFolder() {
    return fs::path(platform::HostProgramPath()).parent_path().string();
}
#endif

// A run's message texts in UTF-8, kind first.
std::vector<std::string> RunHook(QentHandleResourceFunction hook, const std::string& arguments) {
    // The recorder outlives a run, so messages of an earlier one would otherwise stand at the
    // front of the result.
    ClearMessages();
    // The widened text is a temporary that lives until the end of this statement, so its pointer
    // serves the whole call but nothing later. 0x0409 is the language identifier of US English.
    hook(Widen(arguments).c_str(), 0x0409, RecordProgress, RecordError);
    return RecordedLines();
}

// What the exports need around them: a log, a settings store and, on Linux, the query program
// on PATH, all of the test's own.
class LoadedModule : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use library_
    // without asking again.
    void SetUp() override { ASSERT_TRUE(library_.IsLoaded()) << library_.Error(); }

    // Members are built in this order and destroyed in reverse. The library comes last, so that it
    // is loaded when store, log and variables are in place and goes before any of them; keep it at
    // the end.
    ScratchDir scratch_;
    ScratchStore store_{scratch_.Path()};
    ScopedEnvironmentVariable log_{"QENT_SYSLOG", scratch_.File("EngSystem.log")};
    ScopedEnvironmentVariable exitCode_{"QENT_STANDIN_EXIT_CODE", "0"};
#ifndef _WIN32
    // The added folder goes first, ahead of any other folder that might hold a program of the same
    // name.
    ScopedEnvironmentVariable path_{"PATH", ProgramFolder() + kPathListSeparator + VariableOr("PATH", "")};
#endif
    LoadedLibrary library_{BuiltLibraryPath()};
};

TEST_F(LoadedModule, ExportsTheFourFunctionsByName) {
    EXPECT_TRUE(Exports(library_).All());
#ifdef _WIN32
    // The hook goes by its decorated name only.
    EXPECT_EQ(library_.Symbol("QentHandleResource"), nullptr);
    // The 32-bit Windows API convention decorates a name with a leading underscore and the bytes
    // of its arguments, here 4 x 4 = 16. Without the underscore the lookup has to fail as well,
    // because export names are matched in full.
    EXPECT_EQ(library_.Symbol("QentHandleResource@16"), nullptr);
#endif
}

// The codes as programs built against the header have them: the tests compare results with the
// macros, so this table alone would see a macro that moved.
TEST(ModuleExports, ResultCodesKeepTheirNumbers) {
    struct Code {
        const char* name;
        int32_t value;
        int32_t number;
    };
    const Code codes[] = {
        {"QENT_SETTINGS_CHANGED", QENT_SETTINGS_CHANGED, 1},
        {"QENT_SETTINGS_UNCHANGED", QENT_SETTINGS_UNCHANGED, 0},
        {"QENT_SETTINGS_FAILED", QENT_SETTINGS_FAILED, -1},
        {"QENT_ONLINE", QENT_ONLINE, 1},
        {"QENT_NOT_ONLINE", QENT_NOT_ONLINE, 2},
        {"QENT_PROJECT_PATH_FOUND", QENT_PROJECT_PATH_FOUND, 0},
        {"QENT_PROJECT_PATH_NOT_FOUND", QENT_PROJECT_PATH_NOT_FOUND, -1},
        {"QENT_MISSING_ARGUMENT", QENT_MISSING_ARGUMENT, 0x90001},
    };
    // A mismatch does not end the loop, so one run reports each code that moved.
    for (const Code& code : codes) EXPECT_EQ(code.value, code.number) << code.name;
}

#ifdef _WIN32
TEST_F(LoadedModule, OrdinalsGiveTheSameFunctionsAsNames) {
    // Listed in the order of the ordinals, which start at 1: names[0] belongs to ordinal 1 and the
    // hook, names[2], to ordinal 3.
    const char* const names[] = {QENT_ONLINE_MODE_EXPORT, QENT_PROJECT_PATH_EXPORT, QENT_HOOK_EXPORT,
                                 QENT_SET_DEFAULTS_EXPORT};
    for (unsigned ordinal = 1; ordinal <= 4; ++ordinal) {
        // Checked apart from the comparison below, where two failed lookups would count as equal,
        // null against null.
        EXPECT_NE(library_.SymbolByOrdinal(ordinal), nullptr) << ordinal;
        EXPECT_EQ(library_.SymbolByOrdinal(ordinal), library_.Symbol(names[ordinal - 1])) << ordinal;
    }
    // One past the last ordinal, so a fifth export would be noticed.
    EXPECT_EQ(library_.SymbolByOrdinal(5), nullptr);
}

// Bytes that `function` took off the stack when called with four 32-bit arguments.
extern "C" int QentBytesRemovedByCallee(const void* function, const void* a, int32_t b, const void* c, const void* d);

TEST_F(LoadedModule, TheHookOfOrdinalThreeRemovesItsSixteenBytesOfArguments) {
    const std::string arguments = "INIFILE=\"" + scratch_.File("none.ini") + "\"";
    const std::basic_string<QentWideChar> wide = Widen(arguments);
    ClearMessages();
    // The probe notes the stack pointer, pushes 16 bytes and calls. A callee that removes them
    // brings the pointer back to the noted value, and the difference 0 plus 16 gives 16; one that
    // leaves them gives -16 + 16 = 0.
    EXPECT_EQ(QentBytesRemovedByCallee(library_.SymbolByOrdinal(3), wide.c_str(), 0x0409,
                                       reinterpret_cast<const void*>(&RecordProgress),
                                       reinterpret_cast<const void*>(&RecordError)),
              16);
    // The byte count says nothing about the arguments themselves. The message shows that the text
    // arrived and that the error callback could be called.
    EXPECT_EQ(RecordedLines(), std::vector<std::string>{"error: FileOpenError (" + scratch_.File("none.ini") + ")"});
}
#endif

TEST_F(LoadedModule, TheHookRunsManyTimesThroughItsPointer) {
#ifdef _WIN32
    const auto hook = reinterpret_cast<QentHandleResourceFunction>(library_.SymbolByOrdinal(3));
#else
    // The temporary Exports is gone after this line, but the copied pointer stays good because
    // library_ remains loaded.
    const auto hook = Exports(library_).hook;
#endif
    ASSERT_NE(hook, nullptr);
    const std::string ini = scratch_.File("missing\\Plant.ini");
    const std::string arguments = "INIFILE=\"" + ini + "\" NODES=\"" + scratch_.File("missing\\nodes.txt") +
                                  "\" PROJECT=\"" + scratch_.File("missing") + "\"";
    // Repetition brings out what a single call would hide, such as a stack left slightly off or
    // state carried over from the run before. The first run that differs ends the test and prints
    // its number.
    for (int run = 0; run < 500; ++run) {
        ASSERT_EQ(RunHook(hook, arguments), std::vector<std::string>{"error: FileOpenError (" + ini + ")"}) << run;
        // Index 0 exists because the line above has just proved that exactly one message was
        // recorded.
        ASSERT_EQ(RecordedMessages()[0].code, 0);
    }
}

// Each export in a fresh load, called before any other.
TEST(ModuleExports, EveryExportCanBeTheFirstCallAfterTheLoad) {
    // The fixture is left out on purpose: its library_ would stay loaded throughout, and a further
    // load would then only raise the reference count instead of starting afresh. Each block below
    // ends the life of its library before the next one loads.
    ScratchDir scratch;
    ScratchStore store(scratch.Path());
    ScopedEnvironmentVariable log("QENT_SYSLOG", scratch.File("EngSystem.log"));
#ifndef _WIN32
    ScopedEnvironmentVariable path("PATH", ProgramFolder() + kPathListSeparator + VariableOr("PATH", ""));
#endif
    {
        LoadedLibrary library(BuiltLibraryPath());
        ASSERT_TRUE(library.IsLoaded()) << library.Error();
        // The same answer comes back when no query program is found, so this shows that the first
        // call works, not that the program ran.
        EXPECT_EQ(Exports(library).onlineMode("C:\\Proj"), QENT_NOT_ONLINE);
    }
    {
        LoadedLibrary library(BuiltLibraryPath());
        // The earlier text shows that the export replaces the string's content rather than leaving
        // it or adding to it.
        CString projectPath("old");
        // The part from the folder C on is cut off: "D:\P\C\Cfg1\R" with configuration "Cfg1"
        // leaves "D:\P".
        EXPECT_EQ(Exports(library).projectPath("Cfg1", "D:\\P\\C\\Cfg1\\R", projectPath), QENT_PROJECT_PATH_FOUND);
        EXPECT_STREQ(projectPath.GetString(), "D:\\P");
    }
    {
        LoadedLibrary library(BuiltLibraryPath());
        const std::string ini = scratch.File("Plant.ini");
        EXPECT_EQ(RunHook(Exports(library).hook, "INIFILE=\"" + ini + "\""),
                  std::vector<std::string>{"error: FileOpenError (" + ini + ")"});
    }
    {
        LoadedLibrary library(BuiltLibraryPath());
        MakeFolder(scratch.File("Res"));
        WriteBytes(scratch.File("Res\\Res.SET"), "RESOURCE\r\nEND_RESOURCE\r\n");
        EXPECT_EQ(Exports(library).setDefaults(scratch.File("Res").c_str(), "Res"), QENT_SETTINGS_CHANGED);
        // The first call has already written the defaults, so the second, on the same file, finds
        // nothing left to change.
        EXPECT_EQ(Exports(library).setDefaults(scratch.File("Res").c_str(), "Res"), QENT_SETTINGS_UNCHANGED);
    }
}

TEST(ModuleLoad, LoadingAndUnloadingLeaveNoFileNoSettingAndNoLogEntry) {
    ScratchDir scratch;
    // Every place the library could write to without being told lies in the scratch folder.
    ScopedEnvironmentVariable log("QENT_SYSLOG", std::nullopt);
    ScopedEnvironmentVariable programData("ProgramData", scratch.File("ProgramData"));
    ScopedEnvironmentVariable state("XDG_STATE_HOME", scratch.File("state"));
    ScopedEnvironmentVariable home("HOME", scratch.File("home"));
    ScopedEnvironmentVariable machine("QENT_MACHINE_SETTINGS", scratch.File("machine.ini"));
    ScopedEnvironmentVariable user("QENT_USER_SETTINGS", scratch.File("user.ini"));
    // Catches files written under a relative name.
    ScopedCurrentDirectory inScratch(scratch.Path());
    // Taken after the variables are set, so that both snapshots look at the same stores.
    const std::string settingsBefore = ProductSettingsSnapshot();

    for (int round = 0; round < 3; ++round) {
        LoadedLibrary library(BuiltLibraryPath());
        ASSERT_TRUE(library.IsLoaded()) << library.Error();
    }

    // The last library has left its scope by now, so this covers unloading as well as loading.
    // Even an empty folder created on the way would fail it.
    EXPECT_TRUE(fs::is_empty(scratch.Path()));
    EXPECT_EQ(ProductSettingsSnapshot(), settingsBefore);
}

// The project of one resource, whose settings get forced and whose target and task file are
// missing: a run with a progress message and two errors.
void MakeProject(const std::string& project) {
    MakeFolder(Join(project, "C\\Conf1\\R\\ResA"));
    // A copy, because the hook rewrites the settings file and the fixture must stay as it is.
    WriteBytes(Join(project, "C\\Conf1\\R\\ResA\\ResA.SET"),
               ReadBytes(std::string(QENT_FIXTURES) + "/settings/typical.SET"));
    WriteBytes(Join(project, "Plant.ini"), "[PROCTYPES]\r\nA=TypeA\r\n");
    WriteBytes(Join(project, "nodes.txt"),
               "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\n");
}

std::string ProjectArguments(const std::string& project) {
    return "INIFILE=\"" + Join(project, "Plant.ini") + "\" NODES=\"" + Join(project, "nodes.txt") + "\" PROJECT=\"" +
           project + "\"";
}

// A global, since the callbacks are plain function pointers without a context argument to carry
// it.
std::function<void()> onFirstMessage;

void QENT_CDECL BlockingProgress(const QentWideChar* message, int32_t position, int32_t range, int32_t* status) {
    // std::exchange empties the variable before the action is called, so the action runs once, for
    // whichever message comes first.
    if (onFirstMessage) std::exchange(onFirstMessage, nullptr)();
    RecordProgress(message, position, range, status);
}

void QENT_CDECL BlockingError(const QentWideChar* message, const QentWideChar* empty1, const QentWideChar* empty2,
                              int32_t zero, int32_t code) {
    // The first message of a run may be an error as well as progress, so both callbacks carry the
    // trigger.
    if (onFirstMessage) std::exchange(onFirstMessage, nullptr)();
    RecordError(message, empty1, empty2, zero, code);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty: it would match at each step and the loop would not
    // end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(LoadedModule, QueriesOnASecondThreadDuringAHookRunChangeNothingInIt) {
    const Exports exports(library_);
    // Two equal projects, because a run changes the settings file: a second run on the same one
    // would start from forced settings and could report something else.
    const std::string quiet = scratch_.File("quiet");
    const std::string busy = scratch_.File("busy");
    MakeProject(quiet);
    MakeProject(busy);

    const std::vector<std::string> reference = RunHook(exports.hook, ProjectArguments(quiet));
    ASSERT_GE(reference.size(), 2u) << "the run must go on after its first message";

    int32_t onlineResult = 0;
    int32_t projectResult = 0;
    CString projectPath;
    onFirstMessage = [&] {
        std::thread other([&] {
            onlineResult = exports.onlineMode(busy.c_str());
            projectResult = exports.projectPath("Conf1", (busy + "\\C\\Conf1\\R\\ResA").c_str(), projectPath);
        });
        // Joining inside the callback holds the hook in its first message until both queries are
        // done. The overlap is therefore certain and does not depend on timing, and the results
        // need no lock.
        other.join();
    };
    ClearMessages();
    exports.hook(Widen(ProjectArguments(busy)).c_str(), 0x0409, BlockingProgress, BlockingError);
    EXPECT_FALSE(onFirstMessage) << "no message came";

    std::vector<std::string> expected;
    expected.reserve(reference.size());
    // The two runs' texts differ only in the project folder, so renaming it turns the undisturbed
    // run's lines into those expected here.
    for (const std::string& line : reference) expected.push_back(Replaced(line, quiet, busy));
    EXPECT_EQ(RecordedLines(), expected);
    EXPECT_EQ(ReadBytes(Join(busy, "C\\Conf1\\R\\ResA\\ResA.SET")),
              ReadBytes(Join(quiet, "C\\Conf1\\R\\ResA\\ResA.SET")));
    EXPECT_EQ(onlineResult, QENT_NOT_ONLINE);
    EXPECT_EQ(projectResult, QENT_PROJECT_PATH_FOUND);
    EXPECT_STREQ(projectPath.GetString(), busy.c_str());
}

}  // namespace
}  // namespace qent::test
