/*
 * Drives the exported hook QentHandleResource over a scratch project and compares the messages it
 * sends, the settings files and the revision copies with what is expected. Two table tests first
 * pin the parts the run rests on: splitting a node line, and deciding whether a name may become a
 * path component. The HookRun fixture then lays out project, tool folder and settings store, its
 * helpers write the input files, and Run passes their paths to the hook with the recording
 * callbacks. Those callbacks append to one list shared by the whole process, so it has to be
 * cleared wherever a test compares the messages of its latest run alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "message_lines.h"
#include "platform/platform.h"
#include "run/node_line.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"

namespace qent {
namespace {

using test::ClearMessages;
using test::Exists;
using test::Forced;
using test::IntervalBroken;
using test::Join;
using test::MakeFolder;
using test::MissingTarget;
using test::ReadBytes;
using test::RecordedLines;
using test::RecordedMessages;
using test::ScratchDir;
using test::ScratchStore;
using test::WriteBytes;

// ---- The fields of a node line ---------------------------------------------------------------

struct NodeCase {
    // A std::string, since some rows hold a NUL in mid-line. Those rows pass the length themselves
    // (22), because a bare literal would end at the NUL.
    std::string line;
    NodeKind kind;
    // The third non-empty field, whatever the kind is.
    const char* name;
    // The fourth non-empty field. On a TASK line that is the field ahead of the task's type, so
    // "TASK,3,TaskA1,x,TypeA" gives "x" here.
    const char* resourceType;
    // The fifth non-empty field; empty when the line has fewer.
    const char* taskType;
};

class NodeLineCases : public ::testing::TestWithParam<NodeCase> {};

// Compares all four results for each row, so a line of kind kOther must still deliver its fields:
// "RESOURCES,2,ResA,TypeA" has no known kind but gives ResA and TypeA.
TEST_P(NodeLineCases, TakesKindNameAndTypes) {
    const NodeCase& c = GetParam();
    const NodeLine node = ReadNodeLine(c.line);
    EXPECT_EQ(node.kind, c.kind) << c.line;
    EXPECT_EQ(node.name, c.name) << c.line;
    EXPECT_EQ(node.resourceType, c.resourceType) << c.line;
    EXPECT_EQ(node.taskType, c.taskType) << c.line;
}

constexpr NodeKind kOther = NodeKind::kOther;
constexpr NodeKind kConfiguration = NodeKind::kConfiguration;
constexpr NodeKind kResource = NodeKind::kResource;
constexpr NodeKind kTask = NodeKind::kTask;

// Commas, tabs and a carriage return separate fields, and a run of them counts as one. So
// ",,\tRESOURCE,\t,2,,ResA,,,TypeA,\r" leaves RESOURCE, 2, ResA, TypeA, while "RESOURCE,2,,TypeA"
// has just three fields: TypeA moves up into the name and the type stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeLineCases,
    ::testing::Values(NodeCase{"CONFIGURATION,1,Conf1", kConfiguration, "Conf1", "", ""},
                      NodeCase{"RESOURCE,2,ResA,TypeA", kResource, "ResA", "TypeA", ""},
                      NodeCase{"TASK,3,TaskA1,x,TypeA", kTask, "TaskA1", "x", "TypeA"},
                      NodeCase{"TASK\t3\tTaskA1\tx\tQZR_B\textra,more", kTask, "TaskA1", "x", "QZR_B"},
                      // Empty fields collapse and shift the fields behind them forward.
                      NodeCase{"RESOURCE,,2,ResA,TypeA", kResource, "ResA", "TypeA", ""},
                      NodeCase{",,\tRESOURCE,\t,2,,ResA,,,TypeA,\r", kResource, "ResA", "TypeA", ""},
                      NodeCase{"RESOURCE,2,,TypeA", kResource, "TypeA", "", ""},
                      NodeCase{"RESOURCE,2", kResource, "", "", ""}, NodeCase{"TASK,3,TaskA1", kTask, "TaskA1", "", ""},
                      // A space is no separator.
                      NodeCase{"RESOURCE, 2, ResA, TypeA", kResource, " ResA", " TypeA", ""},
                      NodeCase{"CONFIGURATION,1,Conf 1 ", kConfiguration, "Conf 1 ", "", ""},
                      // Kinds match whole and case-sensitively.
                      NodeCase{"Resource,2,ResA,TypeA", kOther, "ResA", "TypeA", ""},
                      NodeCase{"RESOURCE ,2,ResA,TypeA", kOther, "ResA", "TypeA", ""},
                      NodeCase{"RESOURCES,2,ResA,TypeA", kOther, "ResA", "TypeA", ""},
                      NodeCase{" TASK,3,T,x,Q", kOther, "T", "x", "Q"}, NodeCase{"", kOther, "", "", ""},
                      NodeCase{",,\t,\r", kOther, "", "", ""},
                      // The line's text ends at a NUL, as a C string does.
                      NodeCase{std::string("RESOURCE,2,Res\0A,TypeA", 22), kResource, "Res", "", ""},
                      NodeCase{std::string("\0RESOURCE,2,ResA,TypeA", 22), kOther, "", "", ""}));

// ---- Which names may become path components --------------------------------------------------

struct NameCase {
    std::string name;
    // Decides whether a byte 0x5C is a backslash or the second half of a double-byte character.
    unsigned codePage;
    bool safe;
};

class PathComponentCases : public ::testing::TestWithParam<NameCase> {};

// The bytes of a name mean nothing without their code page, so both go into the check and both are
// printed on failure.
TEST_P(PathComponentCases, RefusesNamesThatLeaveTheFolder) {
    EXPECT_EQ(IsSafePathComponent(GetParam().name, GetParam().codePage), GetParam().safe)
        << GetParam().name << " in " << GetParam().codePage;
}

// Backslash, slash and colon are refused anywhere in a name, and "." and ".." as whole names;
// "...", "a..b" and the empty name pass. In code page 932 the bytes 95 5C 5C are one character
// followed by a real backslash, hence refused. B1 is a character of its own there, so the 5C
// behind it is a backslash too. A lead byte at the very end, as in "a\x95", has nothing to hide
// and passes.
INSTANTIATE_TEST_SUITE_P(Table, PathComponentCases,
                         ::testing::Values(NameCase{"", 1252, true}, NameCase{"ResA", 1252, true},
                                           NameCase{"Res A ", 1252, true}, NameCase{"...", 1252, true},
                                           NameCase{".hidden", 1252, true}, NameCase{"a..b", 1252, true},
                                           NameCase{".", 1252, false}, NameCase{"..", 1252, false},
                                           NameCase{"a\\b", 1252, false}, NameCase{"\\", 1252, false},
                                           NameCase{"a/b", 1252, false}, NameCase{"C:", 1252, false},
                                           NameCase{"x:y", 1252, false}, NameCase{"..\\..\\x", 1252, false},
                                           // 0x5C after a lead byte is the second byte of a character in code page 932.
                                           NameCase{"\x95\x5C", 932, true}, NameCase{"\x83\x5C\x83t\x83g", 932, true},
                                           NameCase{"\x95\x5C", 1252, false}, NameCase{"\x95\x5C\x5C", 932, false},
                                           NameCase{"a\x95", 932, true}, NameCase{"\xB1\x5C", 932, false}));

// ---- Runs of the hook over a scratch project -------------------------------------------------

std::string FileOpenError(const std::string& path) {
    // The run sends this same text for a file it cannot open, for an INI file that yields no
    // processor types and for a path it declines to build.
    return "error: FileOpenError (" + path + ")";
}

// Has one setting that the run changes (BOOL8_OPTION), one it must leave alone (CYCLE_TIME) and no
// IO_TARGET, so a listed resource with this file draws both the forcing message and the
// missing-target message.
const std::string kSettingsBefore = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tCYCLE_TIME: 50\r\nEND_RESOURCE\r\n";
// BOOL8_OPTION is changed where it stands, and the five settings that were absent are added in
// front of END_RESOURCE. The comparison is byte for byte, so order, tabs and line ends count.
const std::string kSettingsForced =
    "RESOURCE\r\n\tBOOL8_OPTION: YES\r\n\tCYCLE_TIME: 50\r\n\tINDEX_CHECK: NO\r\n\tBOOT_PROJECT: NO\r\n"
    "\tPROCESS_DATA: MARKED\r\n\tCSV: MARKED\r\n\tUSE_RESERVE: MARKED_POUS\r\nEND_RESOURCE\r\n";
const std::string kRevision = "Rev 4711\r\n";
const std::string kTypicalNodes =
    "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\nRESOURCE,2,ResB,TypeB\r\n"
    "TASK,3,TaskB1,x,TypeB\r\n";
// 15 is no multiple of 10, so a task with this file is reported against the 10 ms unit; the 20 ms
// of kFitsTenMs passes silently.
const std::string kBreaksTenMs = "TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n";
const std::string kFitsTenMs = "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n";

// Each test gets its own project, tool folder and store. The parameterised suites further down
// derive from this class to reuse the helpers.
class HookRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The message list is a function-local static and still holds what earlier tests in the
        // process recorded.
        ClearMessages();
        MakeFolder(project_);
        MakeFolder(Join(tool_, "Bvk"));
        WriteBytes(Join(tool_, "Bvk\\RevNo.txt"), kRevision);
        // The trailing backslash matters: the run appends "Bvk\RevNo.txt" directly to this value.
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
    }

    // The project file `relative` (backslashes inside) as the test reaches it.
    std::string File(const std::string& relative) const { return Join(project_, relative); }
    // The same path as the run builds it and names it in messages.
    std::string RunPath(const std::string& relative) const { return project_ + "\\" + relative; }
    // Writes a project file, making its folders first.
    void Put(const std::string& relative, const std::string& bytes) const {
        // Without a backslash in the name the file goes into the project folder itself, which
        // SetUp has already made.
        const size_t folderEnd = relative.rfind('\\');
        if (folderEnd != std::string::npos) MakeFolder(File(relative.substr(0, folderEnd)));
        WriteBytes(File(relative), bytes);
    }
    // The hook gets this path as it stands and repeats it unchanged in its messages, so tests
    // expect FileOpenError(Ini()). Paths below the project are put together by the run and need
    // RunPath instead.
    std::string Ini() const { return File("Plant.ini"); }
    std::string Nodes() const { return File("nodes.txt"); }

    // Writing the file again also undoes an earlier forcing, which tests use to make the forcing
    // message come a second time.
    void WriteResource(const std::string& configuration, const std::string& resource) {
        Put("C\\" + configuration + "\\R\\" + resource + "\\" + resource + ".SET", kSettingsBefore);
    }
    // Task files lie beside the settings file of their resource, with the task's name and a
    // lower-case extension.
    void WriteTask(const std::string& configuration, const std::string& resource, const std::string& task,
                   const std::string& text) {
        Put("C\\" + configuration + "\\R\\" + resource + "\\" + task + ".set", text);
    }
    // Looks in Conf1 only, as does RevisionCopy.
    std::string Settings(const std::string& resource) const {
        return ReadBytes(File("C\\Conf1\\R\\" + resource + "\\" + resource + ".SET"));
    }
    std::string RevisionCopy(const std::string& resource) const {
        return ReadBytes(File("C\\Conf1\\R\\" + resource + "\\RevNo_QV.txt"));
    }

    // The project of the typical run: TypeA listed, ResA (TypeA) and ResB (TypeB) in Conf1, one
    // task each, both with an interval that breaks the 10 ms unit.
    void WriteTypicalProject() {
        WriteBytes(Ini(), "[PROCTYPES]\r\nType1=TypeA\r\n");
        WriteBytes(Nodes(), kTypicalNodes);
        WriteResource("Conf1", "ResA");
        WriteResource("Conf1", "ResB");
        // ResB starts with an older copy and ResA with none, so one run shows both that a copy is
        // replaced and that it is created.
        WriteBytes(File("C\\Conf1\\R\\ResB\\RevNo_QV.txt"), "an older revision file");
        WriteTask("Conf1", "ResA", "TaskA1", kBreaksTenMs);
        WriteTask("Conf1", "ResB", "TaskB1", "TYPE := CYCLIC;\r\nINTERVAL := T#25ms;\r\n");
    }

    // The resource pass covers the whole node list before the task pass begins, so both interval
    // messages come last. ResB has no forcing or target message because TypeB is not in the INI
    // file, yet its task is examined. Forced("ResA") must stay first, as several tests drop it by
    // erasing the first element.
    std::vector<std::string> TypicalMessages() const {
        return {Forced("ResA"), MissingTarget("ResA"), IntervalBroken("TypeA", 10, "ResA", "TaskA1"),
                IntervalBroken("TypeB", 10, "ResB", "TaskB1")};
    }

    void RunWithArguments(const std::string& arguments, int32_t languageId = 0x0409,
                          ProgressCallback progress = &test::RecordProgress, ErrorCallback error = &test::RecordError) {
        const std::basic_string<QentWideChar> wide = test::Widen(arguments);
        QentHandleResource(wide.c_str(), languageId, progress, error);
    }
    void Run(int32_t languageId = 0x0409, ProgressCallback progress = &test::RecordProgress,
             ErrorCallback error = &test::RecordError) {
        // The values are found by key, so their order in the string is free. APPPATH names a
        // folder other than tool_, yet the revision text written under tool_ arrives in the
        // project: its source follows InstallPath in the store, not this argument.
        RunWithArguments(
            "APPPATH=\"C:\\Tool\" INIFILE=\"" + Ini() + "\" NODES=\"" + Nodes() + "\" PROJECT=\"" + project_ + "\"",
            languageId, progress, error);
    }

    // Must be declared first: members are initialised in order of declaration, and store_,
    // project_ and tool_ are all computed from it. It is also destroyed last, after the store that
    // was given its path.
    ScratchDir dir_;
    ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("Proj");
    const std::string tool_ = dir_.File("Tool");
};

TEST_F(HookRun, TypicalRunForcesChecksCopiesAndExaminesEveryTask) {
    WriteTypicalProject();
    Run();
    EXPECT_EQ(RecordedLines(), TypicalMessages());
    for (const test::HostMessage& message : RecordedMessages()) {
        // Progress messages have no code, so their field keeps the -1 it starts with; only error
        // messages are held to code 0.
        if (message.isError) {
            EXPECT_EQ(message.code, 0);
        }
    }
    EXPECT_EQ(Settings("ResA"), kSettingsForced);
    EXPECT_EQ(Settings("ResB"), kSettingsBefore) << "TypeB is not listed";
    EXPECT_EQ(RevisionCopy("ResA"), kRevision);
    EXPECT_EQ(RevisionCopy("ResB"), kRevision) << "replaced, although its type is not listed";
}

TEST_F(HookRun, SecondRunFindsTheDefaultsInPlace) {
    WriteTypicalProject();
    Run();
    ClearMessages();
    // Language 0 is no Japanese either, so the texts stay English and can be compared with the
    // first run's.
    Run(0);
    std::vector<std::string> expected = TypicalMessages();
    // Takes out the forcing message: the settings already hold the defaults, so nothing is changed
    // and nothing announced. The missing target and the two intervals are still as they were and
    // are reported again.
    expected.erase(expected.begin());
    EXPECT_EQ(RecordedLines(), expected);
    EXPECT_EQ(Settings("ResA"), kSettingsForced);
}

TEST_F(HookRun, DefinedTargetOrSimulationSendsNoMissingTargetMessage) {
    WriteTypicalProject();
    // This file lacks all the forced settings but defines a target, so the forcing message remains
    // and just the missing-target message goes.
    WriteBytes(File("C\\Conf1\\R\\ResA\\ResA.SET"), "RESOURCE\r\n\tIO_TARGET: PLC1\r\nEND_RESOURCE\r\n");
    Run();
    EXPECT_EQ(RecordedLines(), (std::vector<std::string>{Forced("ResA"), IntervalBroken("TypeA", 10, "ResA", "TaskA1"),
                                                         IntervalBroken("TypeB", 10, "ResB", "TaskB1")}));
    ClearMessages();
    // Restores settings without a target, so that the simulation entry in the store is the one
    // remaining reason for the missing-target message to stay away.
    WriteResource("Conf1", "ResA");
    store_.SetText(QentCurrentUser, test::kTargetSelectKey, "Sim", "TRUE");
    Run();
    EXPECT_EQ(RecordedLines(), (std::vector<std::string>{Forced("ResA"), IntervalBroken("TypeA", 10, "ResA", "TaskA1"),
                                                         IntervalBroken("TypeB", 10, "ResB", "TaskB1")}));
}

TEST_F(HookRun, EveryLanguageButJapaneseGetsEnglish) {
    WriteTypicalProject();
    // 0x10411 has 0x0411 in its low 16 bits and still gets English, so the whole 32-bit value is
    // compared and not merely the low word. The negative id shows that the sign counts as well.
    for (const int32_t languageId : {0x0409, 0, 0x0412, 0x10411, -0x0411}) {
        ClearMessages();
        // The previous round has already forced the defaults; without fresh settings its successor
        // would send no forcing message and the comparison would fail.
        WriteResource("Conf1", "ResA");
        Run(languageId);
        EXPECT_EQ(RecordedLines(), TypicalMessages()) << languageId;
    }
}

TEST_F(HookRun, TypicalRunInJapaneseUnderCp932) {
    // The Japanese texts are expected only where the ANSI code page can carry them, so the test is
    // skipped elsewhere.
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    WriteTypicalProject();
    Run(0x0411);
    const std::vector<std::u16string> expected = {
        u"---------- Resource setting has been set to default ResA ----------",
        u"ﾀｰｹﾞｯﾄの設定が行われていません。ﾀｰｹﾞｯﾄ設定ﾀﾞｲｱﾛｸﾞでﾀｰｹﾞｯﾄの設定を行って下さい。(ResA)",
        u"ﾌﾟﾛｾｯｻﾀｲﾌﾟ 'TypeA' のﾀｽｸ周期は、10ms単位で指定してください。(ResA TaskA1)",
        u"ﾌﾟﾛｾｯｻﾀｲﾌﾟ 'TypeB' のﾀｽｸ周期は、10ms単位で指定してください。(ResB TaskB1)"};
    // Compares the UTF-16 text as received. That leaves out the "error: " and "progress: "
    // prefixes of Line(), so the kind of the first two messages is checked separately below.
    std::vector<std::u16string> received;
    for (const test::HostMessage& message : RecordedMessages()) received.push_back(message.wide);
    EXPECT_EQ(received, expected);
    // An assertion that ends the test, since the lines after it index into the list and a shorter
    // one would be read past its end.
    ASSERT_EQ(RecordedMessages().size(), 4u);
    EXPECT_FALSE(RecordedMessages()[0].isError);
    EXPECT_TRUE(RecordedMessages()[1].isError);
    EXPECT_EQ(RevisionCopy("ResB"), kRevision);
}

TEST_F(HookRun, TaskScanSwitchSkipsOnlyTheTaskPass) {
    WriteTypicalProject();
    // The value "0" under this name leaves the task pass out. Both interval messages vanish, while
    // forcing, the target check and the revision copies go on as before.
    store_.SetText(QentLocalMachine, test::kGeneralKey, "IgnoreCheckTaskScan", "0");
    Run();
    EXPECT_EQ(RecordedLines(), (std::vector<std::string>{Forced("ResA"), MissingTarget("ResA")}));
    EXPECT_EQ(Settings("ResA"), kSettingsForced);
    EXPECT_EQ(RevisionCopy("ResB"), kRevision);
}

TEST_F(HookRun, RevisionFileNeedsAnInstallPathThatEndsWithABackslash) {
    WriteTypicalProject();
    // With no install path there is no source to copy from: ResA gets no copy and ResB keeps its
    // older one, which shows that the old file is not deleted beforehand.
    store_.Remove(QentLocalMachine, test::kGeneralKey, "InstallPath");
    Run();
    EXPECT_EQ(RecordedLines(), TypicalMessages()) << "no message for a missing install path";
    EXPECT_FALSE(Exists(File("C\\Conf1\\R\\ResA\\RevNo_QV.txt")));
    EXPECT_EQ(RevisionCopy("ResB"), "an older revision file");

    store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_);  // gives <tool>Bvk\RevNo.txt
    ClearMessages();
    Run();
    EXPECT_EQ(RecordedLines().size(), 3u) << "defaults already forced; nothing said of the failed copy";
    EXPECT_FALSE(Exists(File("C\\Conf1\\R\\ResA\\RevNo_QV.txt")));
}

TEST_F(HookRun, NullCallbacksDropTheirMessagesAndTheRunGoesOn) {
    WriteTypicalProject();
    // The work on the files must not depend on anyone listening, so settings and copies are
    // checked although no message can arrive.
    Run(0x0409, nullptr, nullptr);
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(Settings("ResA"), kSettingsForced);
    EXPECT_EQ(RevisionCopy("ResB"), kRevision);

    // The run above has already forced ResA. With fresh settings there is a forcing message to
    // drop again; otherwise its absence would prove nothing about the null callback.
    WriteResource("Conf1", "ResA");
    Run(0x0409, nullptr, &test::RecordError);
    std::vector<std::string> errorsOnly = TypicalMessages();
    errorsOnly.erase(errorsOnly.begin());
    EXPECT_EQ(RecordedLines(), errorsOnly);

    ClearMessages();
    WriteResource("Conf1", "ResA");
    Run(0x0409, &test::RecordProgress, nullptr);
    EXPECT_EQ(RecordedLines(), std::vector<std::string>{Forced("ResA")});
}

// ---- The processor-type list through the hook ------------------------------------------------

struct IniCase {
    // Printed when a row fails, to tell which one it was.
    const char* what;
    std::optional<std::string> ini;             // nothing: no INI file
    bool runs;                                  // the node list is walked
    std::vector<std::string> forcedAndChecked;  // the resources that get the actions, in order
};

// HookRun already is a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class HookIniCases : public HookRun, public ::testing::WithParamInterface<IniCase> {};

TEST_P(HookIniCases, ListsTheValuesOfTheSection) {
    const IniCase& c = GetParam();
    if (c.ini) WriteBytes(Ini(), *c.ini);
    WriteBytes(Nodes(), kTypicalNodes);
    WriteResource("Conf1", "ResA");
    WriteResource("Conf1", "ResB");
    // TaskA1 fits the unit and stays silent, so the missing TaskB1.set supplies the one task
    // message. It shows that the node list was walked even in rows where no resource matches a
    // listed type.
    WriteTask("Conf1", "ResA", "TaskA1", kFitsTenMs);  // TaskB1.set is missing: reported when examined
    Run();

    std::vector<std::string> expected;
    if (!c.runs) {
        // A missing file, a missing section and a section without entries all end alike: one
        // message with the INI path, and no resource is touched.
        expected.push_back(FileOpenError(Ini()));
    } else {
        std::vector<std::string> seen;
        for (const std::string& resource : c.forcedAndChecked) {
            // Stays true if the resource has not come up before. For {"ResA", "ResA"} the expected
            // lines are Forced, MissingTarget, MissingTarget: the second time the settings are
            // already in place, but the target is still missing.
            bool first = true;
            for (const std::string& earlier : seen) first = first && earlier != resource;
            if (first) expected.push_back(Forced(resource));  // a second forcing changes nothing
            expected.push_back(MissingTarget(resource));
            seen.push_back(resource);
        }
        expected.push_back(FileOpenError(RunPath("C\\Conf1\\R\\ResB\\TaskB1.set")));
    }
    EXPECT_EQ(RecordedLines(), expected) << c.what;
    // The revision file goes to both resources in each row that runs, listed or not, so c.runs
    // alone decides.
    EXPECT_EQ(Exists(File("C\\Conf1\\R\\ResA\\RevNo_QV.txt")), c.runs) << c.what;
    EXPECT_EQ(Exists(File("C\\Conf1\\R\\ResB\\RevNo_QV.txt")), c.runs) << c.what;
}

// The row with Z=TypeB ahead of A=TypeA still expects ResA first: the node list sets the order of
// the actions, not the INI file. "Type1=" counts as an entry, so the run goes on although nothing
// matches it.
INSTANTIATE_TEST_SUITE_P(
    Table, HookIniCases,
    ::testing::Values(
        IniCase{"no INI file", std::nullopt, false, {}}, IniCase{"no section", "[OTHER]\r\nType1=TypeA\r\n", false, {}},
        IniCase{"empty section", "[PROCTYPES]\r\n[OTHER]\r\nType1=TypeA\r\n", false, {}},
        IniCase{"only comments and lines without =", "[PROCTYPES]\r\n; Type1=TypeA\r\nTypeA\r\n", false, {}},
        IniCase{"empty file", "", false, {}}, IniCase{"listed once", "[PROCTYPES]\r\nType1=TypeA\r\n", true, {"ResA"}},
        IniCase{"listed twice: the actions run twice",
                "[PROCTYPES]\r\nType1=TypeA\r\nType2=TypeA\r\n",
                true,
                {"ResA", "ResA"}},
        IniCase{"two types, key order", "[PROCTYPES]\r\nZ=TypeB\r\nA=TypeA\r\n", true, {"ResA", "ResB"}},
        IniCase{"types compare case-sensitively", "[PROCTYPES]\r\nType1=typea\r\nType2=TYPEB\r\n", true, {}},
        IniCase{"a key without value is an empty entry", "[PROCTYPES]\r\nType1=\r\n", true, {}},
        IniCase{"key names play no part", "[PROCTYPES]\r\nTypeA=TypeB\r\n", true, {"ResB"}}));

TEST_F(HookRun, IniThatIsAFolderOrGarbageEndsTheRunWithOneMessage) {
    WriteTypicalProject();
    const std::string folder = File("Plant.dir");
    MakeFolder(folder);
    std::string garbage;
    // Each byte is the one before plus 138, modulo 251: 0, 138, 25, 163 and so on. '[' (91) is
    // therefore followed by 229 and never by 'P', so the section header cannot turn up by chance.
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 251));
    const std::string garbageFile = File("garbage.ini");
    WriteBytes(garbageFile, garbage);
    for (const std::string& ini : {folder, garbageFile}) {
        ClearMessages();
        RunWithArguments("INIFILE=\"" + ini + "\" NODES=\"" + Nodes() + "\" PROJECT=\"" + project_ + "\"");
        EXPECT_EQ(RecordedLines(), std::vector<std::string>{FileOpenError(ini)});
    }
    // The run ends before the resource pass, so neither the settings nor the revision file may
    // have been touched.
    EXPECT_EQ(Settings("ResA"), kSettingsBefore);
    EXPECT_FALSE(Exists(File("C\\Conf1\\R\\ResA\\RevNo_QV.txt")));
}

TEST_F(HookRun, KeyNamesBeyondTheirBufferAreNotListed) {
    WriteTypicalProject();
    // 600 names of 5 characters and a terminator: only the first 341 fit into 2048 bytes.
    std::string ini = "[PROCTYPES]\r\n";
    for (int key = 0; key < 600; ++key) {
        // Key 42 becomes "10042" and then "K0042", so each name has exactly five characters. With
        // the terminator that makes 6 bytes, and 341 names take 2046 of the 2048.
        std::string name = std::to_string(10000 + key);
        name[0] = 'K';
        // TypeA stands under the first and the last name only. If K0599 were read as well, TypeA
        // would be listed twice and the missing-target message for ResA would come twice.
        ini += name + (key == 0 || key == 599 ? "=TypeA\r\n" : "=TypeZ\r\n");
    }
    WriteBytes(Ini(), ini);
    Run();
    EXPECT_EQ(RecordedLines(), TypicalMessages()) << "TypeA under K0599 is never read";
}

TEST_F(HookRun, ResourceWithoutTypeMatchesNotEvenAnEmptyEntry) {
    WriteTypicalProject();
    // The empty entry and the missing type of ResB would be equal as texts, yet ResB gets neither
    // forcing nor target check. The revision copy does not depend on the type and is still made.
    WriteBytes(Ini(), "[PROCTYPES]\r\nType1=\r\nType2=TypeA\r\n");
    WriteBytes(Nodes(), "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResB\r\nRESOURCE,2,ResA,TypeA\r\n");
    Run();
    EXPECT_EQ(RecordedLines(), (std::vector<std::string>{Forced("ResA"), MissingTarget("ResA")}));
    EXPECT_EQ(Settings("ResB"), kSettingsBefore);
    EXPECT_EQ(RevisionCopy("ResB"), kRevision);
}

// ---- Unreadable and unusual node lists -------------------------------------------------------

TEST_F(HookRun, NodeListThatCannotBeReadEndsTheRunWithOneMessage) {
    WriteTypicalProject();
    // First a file that does not exist, then a folder under the given name; both give the same
    // single message. The INI file is in order here, so the message names the node list.
    for (const bool folder : {false, true}) {
        ClearMessages();
        const std::string nodes = File(folder ? "nodes.dir" : "absent.txt");
        if (folder) MakeFolder(nodes);
        RunWithArguments("INIFILE=\"" + Ini() + "\" NODES=\"" + nodes + "\" PROJECT=\"" + project_ + "\"");
        EXPECT_EQ(RecordedLines(), std::vector<std::string>{FileOpenError(nodes)});
    }
    EXPECT_EQ(Settings("ResA"), kSettingsBefore);
    EXPECT_FALSE(Exists(File("C\\Conf1\\R\\ResA\\RevNo_QV.txt")));
}

// The host's route reads an INI file name without a folder as the platform's profile calls read
// it, in the Windows folder, even from the folder that holds it; a name with a folder part is
// taken from the current folder. (qent makes its paths whole before the engine sees them.)
TEST_F(HookRun, ABareIniNameIsNotLookedForInTheCurrentFolder) {
    WriteTypicalProject();
    const test::ScopedCurrentDirectory inProject(project_);
    // Begins with the quote that closes the INIFILE value, so the two calls below differ in
    // nothing but the INI name.
    const std::string rest = "\" NODES=\"" + Nodes() + "\" PROJECT=\"" + project_ + "\"";
    RunWithArguments("INIFILE=\"Plant.ini" + rest);
    EXPECT_EQ(RecordedLines(), std::vector<std::string>{FileOpenError("Plant.ini")});
    EXPECT_EQ(Settings("ResA"), kSettingsBefore);
    ClearMessages();
    RunWithArguments("INIFILE=\".\\Plant.ini" + rest);
    EXPECT_EQ(RecordedLines(), TypicalMessages());
}

TEST_F(HookRun, NullOrEmptyArgumentStringReportsTheEmptyIniPath) {
    // Null, empty and a string without INIFILE all lead to an empty INI path. The third has NODES
    // and PROJECT, but the run ends before it uses them. The list is not cleared between the
    // calls, hence three equal messages.
    QentHandleResource(nullptr, 0x0409, &test::RecordProgress, &test::RecordError);
    RunWithArguments("");
    RunWithArguments("NODES=x PROJECT=y");
    EXPECT_EQ(RecordedLines(), std::vector<std::string>(3, FileOpenError("")));
}

// A node list and the messages that the run sends for it; the INI lists TypeA, ResA and Res A
// exist, TypeZ is listed nowhere.
struct NodesCase {
    const char* what;
    // A std::string, as rows contain NULs and generated binary data.
    std::string nodes;
    std::vector<std::string> messages;  // "{P}" stands for the project directory as the run names it
};

class HookNodesCases : public HookRun, public ::testing::WithParamInterface<NodesCase> {};

TEST_P(HookNodesCases, WalksTheListAsWritten) {
    const NodesCase& c = GetParam();
    WriteBytes(Ini(), "[PROCTYPES]\r\nType1=TypeA\r\n");
    WriteBytes(Nodes(), c.nodes);
    WriteResource("Conf1", "ResA");
    // Exists for the row that keeps inner spaces: "Res A" must reach the folder name with its
    // blank.
    WriteResource("Conf1", "Res A");
    WriteResource("Conf1", "ResB");
    WriteTask("Conf1", "ResA", "TaskA1", kBreaksTenMs);
    WriteTask("Conf1", "ResB", "TaskB1", kBreaksTenMs);
    Run();
    std::vector<std::string> expected;
    for (std::string message : c.messages) {
        // Replaces one occurrence, which is enough because no row uses the mark twice in a
        // message.
        const size_t at = message.find("{P}");
        if (at != std::string::npos) message.replace(at, 3, project_);
        expected.push_back(message);
    }
    EXPECT_EQ(RecordedLines(), expected) << c.what;
}

std::string Garbage() {
    std::string garbage;
    // A fixed start value, and unsigned arithmetic that wraps modulo 2^32, give the same bytes on
    // each run, so a failure can be repeated.
    uint32_t state = 2024;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the top eight bits; in a generator with a power-of-two modulus the low bits repeat
        // after short periods.
        const char byte = static_cast<char>(state >> 24);
        // One long line of garbage, NULs included; a Ctrl-Z would end the list there.
        garbage.push_back(byte == '\n' || byte == '\x1A' ? '\0' : byte);
    }
    return garbage;
}

// The task pass starts with the names the resource pass ended on. In the row with a leading TASK
// line those are Conf1 and ResB, so TaskB1 is found under ResB before any RESOURCE line is met
// again. Where no RESOURCE line counts, the name is empty and the path shows two backslashes in a
// row. The unit follows the type on the TASK line, not the resource's: in the last row TaskA1 has
// 15 ms and type QZR_B, and no interval message is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, HookNodesCases,
    ::testing::Values(
        NodesCase{"empty list", "", {}},
        NodesCase{"blank and separator-only lines",
                  "\r\n\r\n,,,\r\n\t\t\r\nCONFIGURATION,1,Conf1\r\n\r\n,\r\nRESOURCE,2,ResA,TypeA\r\n,,\t\r\n",
                  {Forced("ResA"), MissingTarget("ResA")}},
        NodesCase{"empty fields collapse",
                  "CONFIGURATION,,1,,Conf1\nRESOURCE,,2,ResA,TypeA\n",
                  {Forced("ResA"), MissingTarget("ResA")}},
        NodesCase{"inner spaces kept",
                  "CONFIGURATION,1,Conf1\nRESOURCE,2,Res A,TypeA\n",
                  {Forced("Res A"), MissingTarget("Res A")}},
        NodesCase{"a space before the type matches no entry", "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA, TypeA\n", {}},
        NodesCase{"no field 4: no actions", "CONFIGURATION,1,Conf1\nRESOURCE,2,,TypeA\n", {}},
        NodesCase{"Resource and RESOURCE-with-a-blank are passed over",
                  "CONFIGURATION,1,Conf1\nResource,2,ResA,TypeA\nRESOURCE ,2,ResA,TypeA\nTASK,3,TaskA1,x,TypeA\n",
                  {FileOpenError("{P}\\C\\Conf1\\R\\\\TaskA1.set")}},
        NodesCase{"a CONFIGURATION line leaves the resource alone",
                  "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeZ\nCONFIGURATION,1,Conf2\nTASK,3,TaskA1,x,TypeA\n",
                  {FileOpenError("{P}\\C\\Conf2\\R\\ResA\\TaskA1.set")}},
        NodesCase{"a leading TASK line is examined under the last names",
                  "TASK,3,TaskB1,x,TypeB\nCONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeZ\nTASK,3,TaskA1,x,TypeA\n"
                  "RESOURCE,2,ResB,TypeZ\n",
                  {IntervalBroken("TypeB", 10, "ResB", "TaskB1"), IntervalBroken("TypeA", 10, "ResA", "TaskA1")}},
        NodesCase{"a task without field 5 has an empty type",
                  "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeZ\nTASK,3,TaskA1,x\n",
                  {IntervalBroken("", 10, "ResA", "TaskA1")}},
        NodesCase{"a line is cut after 2047 characters",
                  "CONFIGURATION,1,Conf1\n" + std::string(2047, 'x') + "RESOURCE,2,ResA,TypeA\n",
                  {Forced("ResA"), MissingTarget("ResA")}},
        NodesCase{"a NUL ends the line", "CONFIGURATION,1,Conf1\n" + std::string("RESOURCE,2,ResA\0,TypeA\n", 23), {}},
        // What follows a Ctrl-Z is never read, in either pass: ResB gets no actions and no task is examined.
        NodesCase{
            "a Ctrl-Z ends the list",
            "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\x1A,TypeZ\nRESOURCE,2,ResB,TypeA\nTASK,3,TaskB1,x,TypeA\n",
            {Forced("ResA"), MissingTarget("ResA")}},
        NodesCase{"a Ctrl-Z at the start leaves nothing",
                  "\x1A"
                  "CONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\n",
                  {}},
        NodesCase{"binary garbage, then real lines",
                  Garbage() + "\nCONFIGURATION,1,Conf1\nRESOURCE,2,ResA,TypeA\nTASK,3,TaskA1,x,QZR_B\n",
                  {Forced("ResA"), MissingTarget("ResA")}}));

// ---- Names that would lead out of the project ------------------------------------------------

struct UnsafeCase {
    const char* what;
    std::string configuration;
    std::string resource;
    std::string task;
    const char* type;                   // ResA's processor type; TypeA is listed
    std::vector<std::string> messages;  // "{D}" stands for the resource directory as the run builds it
};

class HookUnsafeNames : public HookRun, public ::testing::WithParamInterface<UnsafeCase> {};

// A refused name must give a message and leave the files in the surrounding folders alone. The
// bait files make a slip visible: reading one would add an unexpected message, and writing one
// would change its bytes.
TEST_P(HookUnsafeNames, BuildNoPathAndReportIt) {
    const UnsafeCase& c = GetParam();
    WriteBytes(Ini(), "[PROCTYPES]\r\nType1=TypeA\r\n");
    WriteBytes(Nodes(), "CONFIGURATION,1," + c.configuration + "\nRESOURCE,2," + c.resource + "," + c.type +
                            "\nTASK,3," + c.task + ",x,TypeA\n");
    // Files that a path leading out of the resource directory would reach: settings and a task
    // file that would give a message, and folders a revision copy could land in.
    for (const char* folder : {"", "C", "C\\Conf1", "C\\Conf1\\R", "C\\Conf1\\R\\ResA"}) {
        // For the project folder itself the prefix stays empty, so that no name starts with a
        // backslash.
        const std::string prefix = folder[0] != '\0' ? std::string(folder) + "\\" : "";
        Put(prefix + "Outside.set", kBreaksTenMs);
        // The settings file is the resource name plus ".SET", so resource ".." would look for
        // "...SET" and resource "." for "..SET". Both are put into each folder such a path could
        // reach.
        Put(prefix + "...SET", kSettingsBefore);
        Put(prefix + "..SET", kSettingsBefore);
    }
    WriteResource("Conf1", "ResA");
    Run();

    // Joined as plain text with the dots and slashes left in, because the messages show the path
    // as built and not a resolved one.
    const std::string resourceDir = project_ + "\\C\\" + c.configuration + "\\R\\" + c.resource;
    std::vector<std::string> expected;
    for (std::string message : c.messages) {
        const size_t at = message.find("{D}");
        if (at != std::string::npos) message.replace(at, 3, resourceDir);
        expected.push_back(message);
    }
    EXPECT_EQ(RecordedLines(), expected) << c.what;
    // The folder of ResA is left out on purpose: in the rows where just the task name is refused,
    // ResA rightly receives its revision copy there.
    for (const char* folder : {"", "C", "C\\Conf1", "C\\Conf1\\R"}) {
        const std::string prefix = folder[0] != '\0' ? std::string(folder) + "\\" : "";
        EXPECT_FALSE(Exists(File(prefix + "RevNo_QV.txt"))) << c.what << ": " << folder;
        EXPECT_EQ(ReadBytes(File(prefix + "..SET")), kSettingsBefore) << c.what << ": " << folder;
        EXPECT_EQ(ReadBytes(File(prefix + "...SET")), kSettingsBefore) << c.what << ": " << folder;
    }
}

// A refused configuration or resource gives a message for the revision file and one for the task,
// preceded by one with the bare directory if the type is listed. A refused task name gives a
// single message, since the resource itself is handled normally. In the last row the empty
// configuration is accepted; the folder does not exist, the failed copy stays silent, and just the
// missing task file is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, HookUnsafeNames,
    ::testing::Values(
        UnsafeCase{"resource ..",
                   "Conf1",
                   "..",
                   "TaskA1",
                   "TypeA",
                   {"error: FileOpenError ({D})", "error: FileOpenError ({D}\\RevNo_QV.txt)",
                    "error: FileOpenError ({D}\\TaskA1.set)"}},
        UnsafeCase{"resource ., type not listed",
                   "Conf1",
                   ".",
                   "TaskA1",
                   "TypeZ",
                   {"error: FileOpenError ({D}\\RevNo_QV.txt)", "error: FileOpenError ({D}\\TaskA1.set)"}},
        UnsafeCase{"configuration ..",
                   "..",
                   "ResA",
                   "TaskA1",
                   "TypeA",
                   {"error: FileOpenError ({D})", "error: FileOpenError ({D}\\RevNo_QV.txt)",
                    "error: FileOpenError ({D}\\TaskA1.set)"}},
        UnsafeCase{"resource with backslashes",
                   "Conf1",
                   "ResA\\..\\..",
                   "TaskA1",
                   "TypeA",
                   {"error: FileOpenError ({D})", "error: FileOpenError ({D}\\RevNo_QV.txt)",
                    "error: FileOpenError ({D}\\TaskA1.set)"}},
        UnsafeCase{"resource with slashes",
                   "Conf1",
                   "ResA/../..",
                   "TaskA1",
                   "TypeZ",
                   {"error: FileOpenError ({D}\\RevNo_QV.txt)", "error: FileOpenError ({D}\\TaskA1.set)"}},
        UnsafeCase{"configuration with a colon",
                   "C:",
                   "ResA",
                   "TaskA1",
                   "TypeZ",
                   {"error: FileOpenError ({D}\\RevNo_QV.txt)", "error: FileOpenError ({D}\\TaskA1.set)"}},
        UnsafeCase{"task leading up",
                   "Conf1",
                   "ResA",
                   "..\\Outside",
                   "TypeZ",
                   {"error: FileOpenError ({D}\\..\\Outside.set)"}},
        UnsafeCase{"task leading up with slashes",
                   "Conf1",
                   "ResA",
                   "../../Outside",
                   "TypeZ",
                   {"error: FileOpenError ({D}\\../../Outside.set)"}},
        UnsafeCase{
            "task on a drive", "Conf1", "ResA", "C:Outside", "TypeZ", {"error: FileOpenError ({D}\\C:Outside.set)"}},
        UnsafeCase{"task ..", "Conf1", "ResA", "..", "TypeZ", {"error: FileOpenError ({D}\\...set)"}},
        UnsafeCase{
            "an empty name stays allowed", "", "ResA", "TaskA1", "TypeZ", {"error: FileOpenError ({D}\\TaskA1.set)"}}));

}  // namespace
}  // namespace qent
