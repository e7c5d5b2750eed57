// One table per reader of the libraries, each fed the same kinds of hostile input: binary garbage,
// NUL bytes, a lone CR, a lead byte of a double-byte character at the end of a line, lines of
// 2046, 2047, 2048 and 100 000 bytes, an empty file, a folder where the file should be, the
// separators of another reader, numbers beyond 32 bits. Each reader gives the result its own rules
// give, and the settings file keeps every byte it must keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "case_name.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "recording_channel.h"
#include "run/processor_types.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "tasks/task_interval.h"
#include "text_lines.h"

namespace qent {
namespace {

using test::Join;
using test::MakeFolder;
using test::ReadBytes;
using test::RecordedLines;
using test::ScratchDir;
using test::WriteBytes;

// Bytes of every value in an order that spells no keyword of any reader, line feeds included.
std::string Garbage() {
    std::string garbage;
    for (int k = 0; k < 1024; ++k) garbage.push_back(static_cast<char>((k * 97 + 13) & 0xFF));
    return garbage;
}

// `text` with each Ctrl-Z turned into another byte, for the readers whose text ends at one.
std::string WithoutCtrlZ(std::string text) {
    for (char& byte : text)
        if (byte == '\x1A') byte = '\x1B';
    return text;
}

// A literal with the NUL bytes inside it.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A line of `length` bytes that begins with `start`.
std::string LineOf(size_t length, const std::string& start = "") {
    return start + std::string(length - start.size(), 'x');
}

// ---- Resource settings file: QentSetResourceDefault on a real file ---------------------------

const std::vector<std::string> kSettingLines = {"\tBOOL8_OPTION: YES", "\tINDEX_CHECK: NO",
                                                "\tBOOT_PROJECT: NO",  "\tPROCESS_DATA: MARKED",
                                                "\tCSV: MARKED",       "\tUSE_RESERVE: MARKED_POUS"};

// The file as written: header, `body` and the setting lines no body line became, each with CR LF.
std::string Written(const std::vector<std::string>& body) {
    std::string text = "RESOURCE\r\n";
    for (const std::string& line : body) text += line + "\r\n";
    for (const std::string& setting : kSettingLines) {
        bool there = false;
        for (const std::string& line : body) there = there || line == setting;
        if (!there) text += setting + "\r\n";
    }
    return text + "END_RESOURCE\r\n";
}

struct SettingsCase {
    const char* name;
    std::string old;
    std::string written;
};

class RobustSettingsFile : public testing::TestWithParam<SettingsCase> {};

TEST_P(RobustSettingsFile, KeepsEveryLineThatNamesNoKey) {
    const SettingsCase& c = GetParam();
    ScratchDir dir;
    WriteBytes(dir.File("Res.SET"), c.old);
    EXPECT_EQ(QentSetResourceDefault(dir.Path().c_str(), "Res"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(dir.File("Res.SET")), c.written);
    // Written once, the file is its own result.
    EXPECT_EQ(QentSetResourceDefault(dir.Path().c_str(), "Res"), QENT_SETTINGS_UNCHANGED);
    EXPECT_EQ(ReadBytes(dir.File("Res.SET")), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustSettingsFile,
    testing::Values(
        SettingsCase{"Garbage", Garbage(), Written(test::TextModeLines(Garbage()))},
        // A NUL is a byte like any other; a line that names a key still becomes its setting line.
        SettingsCase{"NulBytes", Bytes("\tNOTE: a\0b\r\n\tCSV\0: NO\r\n"),
                     Written({Bytes("\tNOTE: a\0b"), "\tCSV: MARKED"})},
        SettingsCase{"LoneCr", "\tNOTE: a\rb\r\n\tLAST\r", Written({"\tNOTE: a\rb", "\tLAST\r"})},
        // The line end is found before the characters: a lead byte at the end takes no line feed.
        SettingsCase{"LeadByteAtLineEnd", "\tNOTE: \x82\n\tCSV: MARKED\n", Written({"\tNOTE: \x82", "\tCSV: MARKED"})},
        SettingsCase{"LongLines",
                     LineOf(2046) + "\n" + LineOf(2047) + "\r\n" + LineOf(2048) + "\n" + LineOf(100000) + "\n",
                     Written({LineOf(2046), LineOf(2047), LineOf(2048), LineOf(100000)})},
        SettingsCase{"LongLineThenKey", LineOf(2047) + "CSV: NO\n", Written({"\tCSV: MARKED"})},
        SettingsCase{"Empty", "", Written({})},
        // Lines of the other files' kinds are lines like any other; one that names a key is replaced.
        SettingsCase{"OtherReadersSeparators",
                     "[PROCTYPES]\nIO_TARGET: PLC1\nINTERVAL := T#15ms;\nRESOURCE,2,ResA,TypeA\nBOOL8_OPTION,YES\n",
                     Written({"[PROCTYPES]", "IO_TARGET: PLC1", "INTERVAL := T#15ms;", "\tBOOL8_OPTION: YES"})}),
    test::CaseName());

TEST(RobustSettingsFileCp932, LeadByteAtLineEndTakesNoKeyOfTheNextLine) {
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    ScratchDir dir;
    // 0x82 'C' would be one character if the lines were not cut first.
    const std::string old =
        "\tNOTE: \x82\nCSV: NO\n\x82"
        "CSV\n";
    WriteBytes(dir.File("Res.SET"), old);
    EXPECT_EQ(QentSetResourceDefault(dir.Path().c_str(), "Res"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(dir.File("Res.SET")), Written({"\tNOTE: \x82", "\tCSV: MARKED",
                                                       "\x82"
                                                       "CSV"}));
}

TEST(RobustSettingsFileFolder, AFolderInPlaceOfTheFileIsRefused) {
    ScratchDir dir;
    MakeFolder(dir.File("Res.SET"));
    EXPECT_EQ(QentSetResourceDefault(dir.Path().c_str(), "Res"), QENT_SETTINGS_FAILED);
    EXPECT_TRUE(test::Exists(dir.File("Res.SET")));
}

// ---- Task settings file: CheckTaskInterval on a real file ------------------------------------

struct TaskCase {
    const char* name;
    std::string text;
    const char* type;
    std::vector<std::string> messages;
};

std::string IntervalMessage(const char* type, int unit) {
    return "error: The task interval of the processor type '" + std::string(type) + "', please specifies in " +
           std::to_string(unit) + "ms. (ResA TaskA1)";
}

// The host of these checks passes the error callback only.
class RobustTaskFile : public test::RecordingChannel, public testing::WithParamInterface<TaskCase> {
protected:
    void SetUp() override {
        test::RecordingChannel::SetUp();
        ProgressCallbackSlot = nullptr;
    }
};

TEST_P(RobustTaskFile, ReportsWhatTheLinesSay) {
    const TaskCase& c = GetParam();
    ScratchDir dir;
    WriteBytes(dir.File("TaskA1.set"), c.text);
    EXPECT_EQ(CheckTaskInterval(0x0409, dir.Path().c_str(), "ResA", "TaskA1", c.type), 0);
    EXPECT_EQ(RecordedLines(), c.messages);
}

const std::string kBreaks = "INTERVAL := T#15ms;\n";

INSTANTIATE_TEST_SUITE_P(
    Table, RobustTaskFile,
    testing::Values(
        TaskCase{"Garbage", Garbage(), "TypeA", {}},
        TaskCase{"GarbageThenRule",
                 WithoutCtrlZ(Garbage()) + "\nTYPE := CYCLIC;\n" + kBreaks,
                 "TypeA",
                 {IntervalMessage("TypeA", 10)}},
        // The file ends at a Ctrl-Z, as a text-mode read sees it; the garbage holds one.
        TaskCase{"GarbageWithCtrlZThenRule", Garbage() + "\nTYPE := CYCLIC;\n" + kBreaks, "TypeA", {}},
        TaskCase{"CtrlZBeforeTheRule", "TYPE := CYCLIC;\n\x1A" + kBreaks, "TypeA", {}},
        TaskCase{"CtrlZInsideTheValue", "INTERVAL := T#15\x1Ams;\n", "TypeA", {IntervalMessage("TypeA", 10)}},
        // A NUL ends the line's text: the value is what stands before it.
        TaskCase{"NulInValue",
                 Bytes("INTERVAL := T#1\0"
                       "5ms;\n"),
                 "TypeA",
                 {IntervalMessage("TypeA", 10)}},
        TaskCase{"NulBeforeKey", Bytes("\0INTERVAL := T#15ms;\n"), "TypeA", {}},
        // A lone CR ends a field, not a line: the interval stands third on the one line.
        TaskCase{"LoneCr", "TYPE := CYCLIC;\rINTERVAL := T#15ms;\r", "TypeA", {}},
        TaskCase{"LeadByteAtLineEnd",
                 "TYPE := CYCLIC;\x81\nINTERVAL := T#15ms;\x82\n",
                 "TypeA",
                 {IntervalMessage("TypeA", 10)}},
        // 2047 characters a read: the rest of a longer line is a line of its own.
        TaskCase{"Line2046", LineOf(2046) + kBreaks, "TypeA", {}},
        TaskCase{"Line2047", LineOf(2047) + kBreaks, "TypeA", {IntervalMessage("TypeA", 10)}},
        TaskCase{"Line2048", LineOf(2048) + kBreaks, "TypeA", {}},
        TaskCase{"Line2046WithCrLf", LineOf(2046) + "\r\n" + kBreaks, "TypeA", {IntervalMessage("TypeA", 10)}},
        TaskCase{"Line100000", LineOf(100000) + "\n" + kBreaks, "TypeA", {IntervalMessage("TypeA", 10)}},
        TaskCase{"Empty", "", "TypeA", {}},
        // Tab is no separator of the task file; comma is.
        TaskCase{"OtherReadersSeparators",
                 "TYPE\tONCE\nINTERVAL\t15\nINTERVAL,15\n",
                 "TypeA",
                 {IntervalMessage("TypeA", 10)}},
        TaskCase{"TypeWithSeparatorsOfTheNodeList", kBreaks, "QZR_B\t", {IntervalMessage("QZR_B\t", 10)}},
        // Beyond 32 bits the number is held at the limit, never wrapped into a multiple of the unit.
        TaskCase{"HugeNumber", "INTERVAL := T#4294967306ms;\n", "TypeA", {IntervalMessage("TypeA", 10)}},
        TaskCase{
            "HugeNegativeNumber", "INTERVAL := T#-99999999999999999999ms;\n", "QZR_B", {IntervalMessage("QZR_B", 5)}},
        TaskCase{"LargestMultiple", "INTERVAL := T#2147483640ms;\n", "TypeA", {}}),
    test::CaseName());

using RobustTaskFileFolder = test::RecordingChannel;

TEST_F(RobustTaskFileFolder, AFolderInPlaceOfTheFileCannotBeOpened) {
    test::ClearMessages();
    ErrorCallbackSlot = &test::RecordError;
    ScratchDir dir;
    MakeFolder(dir.File("TaskA1.set"));
    EXPECT_EQ(CheckTaskInterval(0x0409, dir.Path().c_str(), "ResA", "TaskA1", "TypeA"), -1);
    EXPECT_EQ(RecordedLines(), std::vector<std::string>{"error: FileOpenError (" + dir.Path() + "\\TaskA1.set)"});
    ErrorCallbackSlot = nullptr;
}

// ---- I/O target: QentGetIoTarget on a real file ----------------------------------------------

struct TargetCase {
    const char* name;
    std::string text;
    int32_t result;
    std::string target;
};

class RobustIoTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(RobustIoTarget, FindsTheFirstDefinition) {
    const TargetCase& c = GetParam();
    ScratchDir dir;
    WriteBytes(dir.File("Res.SET"), c.text);
    CString target("<untouched>");
    EXPECT_EQ(QentGetIoTarget((dir.Path() + "\\Res.SET").c_str(), target), c.result);
    EXPECT_EQ(std::string(target.GetString()), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustIoTarget,
    testing::Values(
        TargetCase{"Garbage", Garbage(), 0, "<untouched>"},
        TargetCase{"GarbageThenTarget", Garbage() + "\nIO_TARGET: PLC1\n", 1, "PLC1"},
        TargetCase{"NulBeforeKey", Bytes("\0IO_TARGET: PLC1\n"), 0, "<untouched>"},
        TargetCase{"LoneCrInside", "IO_TARGET: PLC1\rRACK 2\n", 1, "PLC1\rRACK 2"},
        TargetCase{"CrBeforeCrLf", "IO_TARGET: PLC1\r\r\n", 1, "PLC1\r"},
        TargetCase{"LeadByteAtLineEnd", "IO_TARGET: PLC\x82\nIO_TARGET: B\n", 1, "PLC\x82"},
        TargetCase{"Line2047", LineOf(2047, "IO_TARGET: ") + "\n", 1, LineOf(2047, "IO_TARGET: ").substr(11)},
        TargetCase{"Line100000", LineOf(100000, "IO_TARGET: ") + "\r\n", 1, LineOf(100000, "IO_TARGET: ").substr(11)},
        TargetCase{"KeyAfterLongLine", LineOf(2048) + "\nIO_TARGET: B\n", 1, "B"},
        TargetCase{"Empty", "", 0, "<untouched>"},
        TargetCase{"OtherReadersSeparators", "IO_TARGET=PLC1\nIO_TARGET,PLC1\n[IO_TARGET] PLC1\n", 0, "<untouched>"}),
    test::CaseName());

// ---- INI file: the processor types of the PROCTYPES section ----------------------------------

// The hook's reader of the section; on Windows the real GetPrivateProfileStringA, on Linux ours,
// both held to the same answers.
struct IniCase {
    const char* name;
    std::string text;
    std::optional<std::vector<std::string>> types;
};

class RobustIniFile : public testing::TestWithParam<IniCase> {};

TEST_P(RobustIniFile, ListsTheValuesOfTheSection) {
    const IniCase& c = GetParam();
    ScratchDir dir;
    WriteBytes(dir.File("Plant.ini"), c.text);
    EXPECT_EQ(ReadProcessorTypes(dir.File("Plant.ini")), c.types);
}

// Key names that fill the 2048-byte list to its last byte, and one more.
std::string NamesFillingTheList() {
    return "[PROCTYPES]\r\n" + LineOf(1023, "A") + "=TypeA\r\n" + LineOf(1022, "B") + "=TypeB\r\nC=TypeC\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustIniFile,
    testing::Values(
        IniCase{"Garbage", Garbage(), std::nullopt},
        IniCase{"GarbageThenSection", Garbage() + "\r\n[PROCTYPES]\r\nT1=TypeA\r\n", std::vector<std::string>{"TypeA"}},
        IniCase{"NulBytes", Bytes("[PROCTYPES]\r\nT1=Type\0A\r\nT2=TypeB\r\n"),
                std::vector<std::string>{"Type", "TypeB"}},
        IniCase{"LoneCr", "[PROCTYPES]\rT1=TypeA\rT2=TypeB\r", std::vector<std::string>{"TypeA", "TypeB"}},
        IniCase{"LeadByteAtLineEnd", "[PROCTYPES]\r\nT1=Type\x82\r\nT2=TypeB\r\n",
                std::vector<std::string>{"Type\x82", "TypeB"}},
        // A value takes at most 2047 characters of its 2048-byte buffer.
        IniCase{"LongValues",
                "[PROCTYPES]\r\nT1=" + LineOf(2046) + "\r\nT2=" + LineOf(2047) + "\r\nT3=" + LineOf(2048) +
                    "\r\nT4=" + LineOf(100000) + "\r\n",
                std::vector<std::string>{LineOf(2046), LineOf(2047), LineOf(2047), LineOf(2047)}},
        IniCase{"NamesFillingTheList", NamesFillingTheList(), std::vector<std::string>{"TypeA", "TypeB"}},
        IniCase{"Empty", "", std::nullopt},
        IniCase{"OtherReadersSeparators", "[PROCTYPES]\nT1,TypeA\nT2:TypeB\nT3 = Type C \nT4=\"QZR_B\"\nT5=a;b\n",
                std::vector<std::string>{"Type C", "QZR_B", "a;b"}}),
    test::CaseName());

TEST(RobustIniFileCp932, LeadByteAtLineEndComesBackAsTheReplacementCharacter) {
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    ScratchDir dir;
    // The file is read through UTF-16: a lead byte without its second byte becomes U+30FB, which
    // is 0x81 0x45 in code page 932; the line end after it stays a line end.
    WriteBytes(dir.File("Plant.ini"), "[PROCTYPES]\r\nT1=Type\x82\r\nT2=TypeB\r\n");
    EXPECT_EQ(ReadProcessorTypes(dir.File("Plant.ini")), (std::vector<std::string>{"Type\x81\x45", "TypeB"}));
}

TEST(RobustIniFileFolder, AFolderInPlaceOfTheFileHasNoSection) {
    ScratchDir dir;
    MakeFolder(dir.File("Plant.ini"));
    EXPECT_EQ(ReadProcessorTypes(dir.File("Plant.ini")), std::nullopt);
}

// ---- Linux settings store: QentGetRegValue over a store file ---------------------------------
#ifndef _WIN32
// On Windows the store is the registry, which holds no text files to be hostile in.

struct StoreCase {
    const char* name;
    std::string text;
    int32_t result;
    std::string value;
};

class RobustStoreFile : public testing::TestWithParam<StoreCase> {};

TEST_P(RobustStoreFile, ReadsTheValueOfItsSection) {
    const StoreCase& c = GetParam();
    ScratchDir dir;
    test::ScopedEnvironmentVariable machine("QENT_MACHINE_SETTINGS", dir.File("machine.ini"));
    WriteBytes(dir.File("machine.ini"), c.text);
    CString value("<untouched>");
    EXPECT_EQ(QentGetRegValue(QentLocalMachine, test::kGeneralKey, "InstallPath", value), c.result);
    EXPECT_EQ(std::string(value.GetString()), c.value);
}

const std::string kGeneralSection = "[SOFTWARE\\KARVELIN\\Quorvant\\General]";

INSTANTIATE_TEST_SUITE_P(
    Table, RobustStoreFile,
    testing::Values(
        StoreCase{"Garbage", Garbage(), -1, "<untouched>"},
        StoreCase{"GarbageThenValue", Garbage() + "\n" + kGeneralSection + "\nInstallPath=C:\\Tool\\\n", 0,
                  "C:\\Tool\\"},
        // The value comes back as a C string: it ends at its first NUL.
        StoreCase{"NulBytes", kGeneralSection + Bytes("\nInstallPath=C:\\To\0ol\n"), 0, "C:\\To"},
        // A lone CR ends no line: the section line holds the rest, and no value.
        StoreCase{"LoneCr", kGeneralSection + "\rInstallPath=C:\\Tool\r", -1, "<untouched>"},
        // A CR LF ends the line; a CR before it is the value's own.
        StoreCase{"CrBeforeCrLf", kGeneralSection + "\r\nInstallPath=C:\\Tool\r\r\n", 0, "C:\\Tool\r"},
        StoreCase{"LoneCrAtTheEnd", kGeneralSection + "\r\nInstallPath=C:\\Tool\r", 0, "C:\\Tool"},
        StoreCase{"LoneCrInValue", kGeneralSection + "\nInstallPath=C:\\To\rol\n", 0, "C:\\To\rol"},
        StoreCase{"LeadByteAtLineEnd", kGeneralSection + "\nInstallPath=C:\\\x82\nOther=1\n", 0, "C:\\\x82"},
        StoreCase{"LongValue", kGeneralSection + "\nInstallPath=" + LineOf(100000) + "\n", 0, LineOf(100000)},
        StoreCase{"Empty", "", -1, "<untouched>"},
        StoreCase{"OtherReadersSeparators",
                  kGeneralSection + "\nInstallPath:C:\\A\nInstallPath = C:\\B\nInstallPath,C:\\C\nInstallPath=a=b\n", 0,
                  "a=b"}),
    test::CaseName());

TEST(RobustStoreFileFolder, AFolderInPlaceOfTheFileHoldsNoValue) {
    ScratchDir dir;
    MakeFolder(dir.File("machine.ini"));
    test::ScopedEnvironmentVariable machine("QENT_MACHINE_SETTINGS", dir.File("machine.ini"));
    CString value("<untouched>");
    EXPECT_EQ(QentGetRegValue(QentLocalMachine, test::kGeneralKey, "InstallPath", value), -1);
    EXPECT_EQ(std::string(value.GetString()), "<untouched>");
}
#endif

// ---- Node list: a hook run over a small project ---------------------------------------------

struct NodesCase {
    const char* name;
    std::string nodes;
    std::vector<std::string> messages;  // "{R}" stands for the folder R of Conf1 as the run names it
};

const std::string kForcedResA = "progress: ---------- Resource setting has been set to default ResA ----------";
const std::string kMissingResA =
    "error: There is no target setting. Set the target definition using Target Setting Dialog. (ResA)";
const std::string kIntervalResA = IntervalMessage("TypeA", 10);
const std::string kTypicalLines = "RESOURCE,2,ResA,TypeA\nTASK,3,TaskA1,x,TypeA\n";

class RobustNodeList : public testing::TestWithParam<NodesCase> {
protected:
    void SetUp() override {
        test::ClearMessages();
        MakeFolder(Join(project_, "C\\Conf1\\R\\ResA"));
        WriteBytes(Join(project_, "Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
        WriteBytes(Join(project_, "C\\Conf1\\R\\ResA\\ResA.SET"), "RESOURCE\r\nEND_RESOURCE\r\n");
        WriteBytes(Join(project_, "C\\Conf1\\R\\ResA\\TaskA1.set"), "TYPE := CYCLIC;\r\n" + kBreaks);
    }

    ScratchDir dir_;
    test::ScratchStore store_{dir_.Path()};
    const std::string project_ = dir_.File("Proj");
};

TEST_P(RobustNodeList, WalksTheLinesAsTheyAreRead) {
    const NodesCase& c = GetParam();
    WriteBytes(Join(project_, "nodes.txt"), c.nodes);
    const std::string arguments = "INIFILE=\"" + Join(project_, "Plant.ini") + "\" NODES=\"" +
                                  Join(project_, "nodes.txt") + "\" PROJECT=\"" + project_ + "\"";
    QentHandleResource(test::Widen(arguments).c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
    std::vector<std::string> expected;
    for (std::string message : c.messages) {
        const size_t at = message.find("{R}");
        if (at != std::string::npos) message.replace(at, 3, project_ + "\\C\\Conf1\\R");
        expected.push_back(message);
    }
    EXPECT_EQ(RecordedLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustNodeList,
    testing::Values(
        // A lone CR separates fields, not lines: the list is one CONFIGURATION line.
        NodesCase{"LoneCr", "CONFIGURATION,1,Conf1\rRESOURCE,2,ResA,TypeA\rTASK,3,TaskA1,x,TypeA\r", {}},
        // 2047 characters a read: one character more or less on the line before moves the cut.
        NodesCase{"Line2046",
                  "CONFIGURATION,1,Conf1\n" + LineOf(2046) + kTypicalLines,
                  {"error: FileOpenError ({R}\\\\TaskA1.set)"}},
        NodesCase{"Line2048",
                  "CONFIGURATION,1,Conf1\n" + LineOf(2048) + kTypicalLines,
                  {"error: FileOpenError ({R}\\\\TaskA1.set)"}},
        NodesCase{"Line2046WithCrLf",
                  "CONFIGURATION,1,Conf1\n" + LineOf(2046) + "\r\n" + kTypicalLines,
                  {kForcedResA, kMissingResA, kIntervalResA}},
        NodesCase{"Line100000",
                  "CONFIGURATION,1,Conf1\n" + LineOf(100000) + "\n" + kTypicalLines,
                  {kForcedResA, kMissingResA, kIntervalResA}},
        NodesCase{"LeadByteAtLineEnd",
                  "CONFIGURATION,1,Conf1,\x82\nRESOURCE,2,ResA,TypeA,\x82\nTASK,3,TaskA1,x,TypeA,\x82\n",
                  {kForcedResA, kMissingResA, kIntervalResA}},
        // Separators of the other files are no separators here; a colon makes a name unsafe (with no
        // InstallPath in the store, no revision copy is tried).
        NodesCase{"OtherReadersSeparators",
                  "CONFIGURATION,1,Conf1\nRESOURCE=2=ResA=TypeA\nRESOURCE 2 ResA TypeA\nRESOURCE,2,ResA:1,TypeA\n",
                  {"error: FileOpenError ({R}\\ResA:1)"}}),
    test::CaseName());

// ---- Hook argument string: QentGetParamFromBrenvikHookArg ------------------------------------

struct ArgumentCase {
    const char* name;
    std::string argument;
    std::string nodes;  // the value of NODES
};

class RobustHookArgument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(RobustHookArgument, GivesTheValueOfTheFirstItem) {
    const ArgumentCase& c = GetParam();
    EXPECT_EQ(std::string(QentGetParamFromBrenvikHookArg(c.argument.c_str(), "NODES").GetString()), c.nodes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustHookArgument,
    testing::Values(ArgumentCase{"Garbage", Garbage().substr(1), ""},
                    ArgumentCase{"GarbageThenItem", Garbage().substr(1, 200) + " NODES=n.txt", "n.txt"},
                    // The host's string ends at its first NUL.
                    ArgumentCase{"NulBytes", Bytes("NODES=a\0b INIFILE=c"), "a"},
                    ArgumentCase{"LoneCr", "NODES=a\rb INIFILE=c", "a\rb"},
                    ArgumentCase{"LeadByteAtEnd", "INIFILE=x NODES=n\x82", "n\x82"},
                    ArgumentCase{"LongValue", "NODES=\"" + LineOf(100000) + "\"", LineOf(100000)},
                    ArgumentCase{"UnterminatedQuote", "NODES=\"C:\\Proj\\nodes.txt", "C:\\Proj\\nodes.txt"},
                    ArgumentCase{"Empty", "", ""},
                    ArgumentCase{"OtherReadersSeparators", "NODES:n.txt NODES,=n.txt INIFILE=a,NODES=b", ""}),
    test::CaseName());

// ---- Project path: QentGetProjectPath --------------------------------------------------------

struct ProjectCase {
    const char* name;
    std::string path;
    int32_t result;
    std::string project;
};

class RobustProjectPath : public testing::TestWithParam<ProjectCase> {};

TEST_P(RobustProjectPath, TakesTheTextBeforeTheMarker) {
    const ProjectCase& c = GetParam();
    CString project("<untouched>");
    EXPECT_EQ(QentGetProjectPath("Cfg1", c.path.c_str(), project), c.result);
    EXPECT_EQ(std::string(project.GetString()), c.project);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustProjectPath,
    testing::Values(ProjectCase{"Garbage", Garbage().substr(1), QENT_PROJECT_PATH_NOT_FOUND, "<untouched>"},
                    ProjectCase{"NulBeforeMarker", Bytes("D:\\P\0\\C\\Cfg1\\R"), QENT_PROJECT_PATH_NOT_FOUND,
                                "<untouched>"},
                    ProjectCase{"LoneCr", "D:\\P\r\\C\\Cfg1\\R", QENT_PROJECT_PATH_FOUND, "D:\\P\r"},
                    ProjectCase{"LongPath", LineOf(100000) + "\\C\\Cfg1\\R", QENT_PROJECT_PATH_FOUND, LineOf(100000)},
                    ProjectCase{"OtherReadersSeparators", "D:\\P,\\C\\Cfg1,\\C\\Cfg1:\\C\\Cfg1\\",
                                QENT_PROJECT_PATH_FOUND, "D:\\P,\\C\\Cfg1,\\C\\Cfg1:"}),
    test::CaseName());

}  // namespace
}  // namespace qent
