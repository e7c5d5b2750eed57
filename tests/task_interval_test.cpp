/*
 * Tests the check that a cyclic task's interval is a multiple of the unit its processor type
 * allows: 5 ms for "QZR_B", 10 ms otherwise. The parts are tested from the inside out:
 * IntervalNumber turns a value into a number, CheckTaskText applies the rule line by line and
 * returns a finding, and CheckTaskInterval reads the task's file and sends a message through the
 * host channel. Its return value tells whether the file could be read, not whether the interval
 * was good. Messages pile up in a recorder, so a test that calls the check repeatedly must clear
 * it or expect the sum. The switch that turns the checks off is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "exports/host_channel.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "recording_channel.h"
#include "scratch.h"
#include "store.h"
#include "tasks/task_interval.h"

namespace qent {
namespace {

using test::ClearMessages;
using test::RecordedLines;
using test::RecordedMessages;
using test::ScratchDir;
using test::ScratchStore;
using test::WriteBytes;

// ---- The interval number ---------------------------------------------------------------------

struct NumberCase {
    const char* value;
    // Nothing means that no piece was left after the separators. That differs from 0, which a
    // piece without leading digits gives.
    std::optional<int32_t> number;
};

class IntervalNumberCases : public ::testing::TestWithParam<NumberCase> {};

// The characters T, #, m and s act as separators in any order, so "T#100ms" leaves the piece "100"
// and "#T15" leaves "15". Reading then stops at the first character that is no digit, so the time
// unit is ignored: "T#1s" and "T#1h" both give 1.
TEST_P(IntervalNumberCases, ReadsTheFirstPieceAsAtoiDoes) {
    EXPECT_EQ(IntervalNumber(GetParam().value), GetParam().number) << GetParam().value;
}

// The large values are chosen to expose wrapping. 4294967306 is 2^32 + 10 and would wrap to 10, as
// would -4294967286; 10 fits both units, so a wrongly huge interval would pass the rule unnoticed.
// Saturation gives INT32_MAX or INT32_MIN, which are multiples of neither 5 nor 10.
INSTANTIATE_TEST_SUITE_P(
    Table, IntervalNumberCases,
    ::testing::Values(NumberCase{"T#100ms", 100}, NumberCase{"100", 100}, NumberCase{"T#1s", 1}, NumberCase{"T#1h", 1},
                      NumberCase{"T#100MS", 100}, NumberCase{"T#-15ms", -15}, NumberCase{"T#+20ms", 20},
                      NumberCase{"T#0ms", 0}, NumberCase{"#T15", 15},
                      NumberCase{"\t 25ms", 25},  // white space before the digits is skipped
                      NumberCase{"T#x5ms", 0},    // no digits read as 0
                      NumberCase{"T#--5", 0}, NumberCase{"T#ms", std::nullopt}, NumberCase{"T#", std::nullopt},
                      NumberCase{"", std::nullopt}, NumberCase{"msTsm#", std::nullopt},
                      // Beyond the 32-bit range the number saturates; it never wraps into another one.
                      NumberCase{"T#2147483647ms", INT32_MAX}, NumberCase{"T#2147483648ms", INT32_MAX},
                      NumberCase{"T#4294967306ms", INT32_MAX}, NumberCase{"T#99999999999999999999999ms", INT32_MAX},
                      NumberCase{"T#-2147483648ms", INT32_MIN}, NumberCase{"T#-2147483649ms", INT32_MIN},
                      NumberCase{"T#-4294967286ms", INT32_MIN}));

// ---- The rule over the file's lines ----------------------------------------------------------

struct RuleCase {
    const char* what;
    // A std::string and not a char pointer, because some rows hold NUL bytes in the middle.
    std::string text;
    // Compared whole and with case: "qzr_b", "QZR_B " and the empty text all get the 10 ms unit.
    const char* processorType;
    bool messageDue;
    int32_t unit;  // when messageDue
};

class TaskRuleCases : public ::testing::TestWithParam<RuleCase> {};

// An interval breaks the rule when its remainder by the unit is not 0. 15 leaves 0 by 5 but 5 by
// 10, so the same file passes for QZR_B and fails for TypeA; -15 leaves -5 by 10 and fails as
// well. An interval of 0 passes.
TEST_P(TaskRuleCases, FindsTheIntervalThatBreaksTheUnit) {
    const RuleCase& c = GetParam();
    const TaskFinding finding = CheckTaskText(c.text, c.processorType);
    EXPECT_EQ(finding.messageDue, c.messageDue) << c.what;
    // Without a message the unit has no meaning, so the 0 in those rows is a filler and is not
    // compared.
    if (c.messageDue) {
        EXPECT_EQ(finding.unit, c.unit) << c.what;
    }
}

// Puts a TYPE line in front that lets the check go on. A TYPE line with any other value, or with
// none, ends the check, so the intervals below it are not tested.
std::string Cyclic(const std::string& intervalLines) {
    return "TYPE := CYCLIC;\r\n" + intervalLines;
}

// Rows with a NUL give their length explicitly, as the string would otherwise end there. In the
// first one the text stops at "T#1", so 1 is tested and not 10; its literal is split because "\00"
// would be read as one octal escape and swallow the digit. In the second, TYPE is left without a
// value and ends the check. Lines are read from top to bottom, which is why an interval above a
// non-cyclic TYPE is still tested while one below it is not.
INSTANTIATE_TEST_SUITE_P(
    Table, TaskRuleCases,
    ::testing::Values(
        RuleCase{"100 ms for QZR_B", Cyclic("INTERVAL := T#100ms;\r\n"), "QZR_B", false, 0},
        RuleCase{"100 ms for another type", Cyclic("INTERVAL := T#100ms;\r\n"), "TypeA", false, 0},
        RuleCase{"15 ms for QZR_B", Cyclic("INTERVAL := T#15ms;\r\n"), "QZR_B", false, 0},
        RuleCase{"15 ms for another type", Cyclic("INTERVAL := T#15ms;\r\n"), "TypeA", true, 10},
        RuleCase{"15 ms for no type", Cyclic("INTERVAL := T#15ms;\r\n"), "", true, 10},
        RuleCase{"1s reads as 1, QZR_B", Cyclic("INTERVAL := T#1s;\r\n"), "QZR_B", true, 5},
        RuleCase{"1s reads as 1, other", Cyclic("INTERVAL := T#1s;\r\n"), "TypeA", true, 10},
        RuleCase{"0 ms", Cyclic("INTERVAL := T#0ms;\r\n"), "TypeA", false, 0},
        RuleCase{"plain 100", Cyclic("INTERVAL 100\n"), "TypeA", false, 0},
        RuleCase{"-15 leaves -5", Cyclic("INTERVAL := T#-15ms;\r\n"), "TypeA", true, 10},
        RuleCase{"upper-case MS stops the digits", Cyclic("INTERVAL := T#100MS;\r\n"), "TypeA", false, 0},
        RuleCase{"upper-case MS, 15", Cyclic("INTERVAL := T#15MS;\r\n"), "TypeA", true, 10},
        RuleCase{"qzr_b is not QZR_B", Cyclic("INTERVAL := T#15ms;\r\n"), "qzr_b", true, 10},
        RuleCase{"QZR_B with a blank is not QZR_B", Cyclic("INTERVAL := T#15ms;\r\n"), "QZR_B ", true, 10},
        RuleCase{"no value, then a bad one", Cyclic("INTERVAL\r\nINTERVAL := T#15ms;\r\n"), "TypeA", true, 10},
        RuleCase{"T#ms passed over, then a bad one", Cyclic("INTERVAL := T#ms;\r\nINTERVAL T#25ms\r\n"), "TypeA", true,
                 10},
        RuleCase{"two lines, the second breaks", Cyclic("INTERVAL := T#20ms;\r\nINTERVAL := T#25ms;\r\n"), "TypeA",
                 true, 10},
        RuleCase{"lower-case cyclic ends the check", "TYPE := cyclic;\r\nINTERVAL := T#15ms;\r\n", "TypeA", false, 0},
        RuleCase{"TYPE without value ends the check", "TYPE\r\nINTERVAL := T#15ms;\r\n", "TypeA", false, 0},
        RuleCase{"an interval above a non-cyclic TYPE is tested", "INTERVAL := T#15ms;\r\nTYPE := EVENT;\r\n", "TypeA",
                 true, 10},
        RuleCase{"an interval without any TYPE is tested", "INTERVAL(T#15ms)\n", "TypeA", true, 10},
        RuleCase{"lower-case keys are ignored", "type := EVENT;\r\ninterval := T#15ms;\r\n", "TypeA", false, 0},
        RuleCase{"a tab before the key is part of it", "\tTYPE := EVENT;\r\n\tINTERVAL := T#15ms;\r\n", "TypeA", false,
                 0},
        RuleCase{"separators around the key", ",;(INTERVAL)=:T#15ms", "TypeA", true, 10},
        RuleCase{"empty file", "", "TypeA", false, 0},
        RuleCase{"no TYPE or INTERVAL lines", "NAME := TaskA1;\r\nPRIORITY := 1;\r\n", "TypeA", false, 0},
        RuleCase{"huge number saturates and breaks the unit", Cyclic("INTERVAL := T#99999999999ms;\r\n"), "QZR_B", true,
                 5},
        RuleCase{"huge negative number breaks the unit", Cyclic("INTERVAL := T#-99999999999ms;\r\n"), "TypeA", true,
                 10},
        RuleCase{"a NUL ends the line's text",
                 Cyclic(std::string("INTERVAL := T#1\0"
                                    "0ms;\r\n",
                                    22)),
                 "TypeA", true, 10},
        RuleCase{"a NUL ends the key", std::string("TYPE\0 := EVENT;\nINTERVAL := T#15ms\n", 35), "TypeA", false, 0},
        // 2047 characters fill the line buffer: the rest is a line of its own and its key counts.
        RuleCase{"a key after 2047 characters", Cyclic(std::string(2047, 'x') + "TYPE EVENT\nINTERVAL T#15ms\n"),
                 "TypeA", false, 0},
        RuleCase{"a key after 2047 characters, interval", std::string(2047, 'x') + "INTERVAL T#15ms\n", "TypeA", true,
                 10}));

// Both 15 and 35 break the 10 ms unit, and the TYPE line after them would end the check. The
// finding must hold 15: the first break settles the result and nothing later changes it.
TEST(TaskRule, OneMessageAtMostAndTheRestIsNotRead) {
    const TaskFinding finding =
        CheckTaskText(Cyclic("INTERVAL := T#15ms;\r\nINTERVAL := T#35ms;\r\nTYPE := EVENT;\r\n"), "TypeA");
    EXPECT_TRUE(finding.messageDue);
    EXPECT_EQ(finding.interval, 15) << "the first breaking line is the one reported";
}

TEST(TaskRule, BinaryGarbageNeitherCrashesNorHangs) {
    std::string garbage;
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte, since the low bits of such a generator repeat after a short period.
        garbage.push_back(static_cast<char>(state >> 24));
    }
    // Chance may or may not put a breaking interval into the bytes, so only the unit is checked,
    // and only if a message is due.
    const TaskFinding finding = CheckTaskText(garbage, "QZR_B");
    if (finding.messageDue) {
        EXPECT_EQ(finding.unit, 5);
    }
    // The same garbage with a breaking interval in front is still found.
    EXPECT_TRUE(CheckTaskText("INTERVAL T#7ms\n" + garbage, "QZR_B").messageDue);
}

// ---- The check of one task's file ------------------------------------------------------------

class TaskIntervalFile : public test::RecordingChannel {
protected:
    // Runs the check on TaskA1.set in the scratch directory. The resource name "ResA" shows up in
    // the message but plays no part in finding the file.
    int32_t Check(int32_t languageId, const char* type = "TypeA") {
        return CheckTaskInterval(languageId, dir_.Path().c_str(), "ResA", "TaskA1", type);
    }
    // The path as the open error spells it, for comparing whole message lines.
    std::string TaskPath() const { return dir_.Path() + "\\TaskA1.set"; }

    ScratchDir dir_;
};

// Japanese needs exactly 0x0411. 0x10411 has the same low 16 bits and still gets English, so the
// id must not be narrowed to 16 bits before it is compared.
TEST_F(TaskIntervalFile, SendsTheEnglishMessageForEveryLanguageButJapanese) {
    WriteBytes(dir_.File("TaskA1.set"), "TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n");
    for (const int32_t languageId : {0x0409, 0, 0x0410, 0x0412, 0x10411, -1}) {
        // Without this the second round would find two recorded lines and fail.
        ClearMessages();
        EXPECT_EQ(Check(languageId), 0);
        EXPECT_EQ(
            RecordedLines(),
            std::vector<std::string>{"error: The task interval of the processor type 'TypeA', please specifies in "
                                     "10ms. (ResA TaskA1)"})
            << languageId;
    }
    ClearMessages();
    EXPECT_EQ(Check(0x0409, "QZR_B"), 0);
    EXPECT_TRUE(RecordedMessages().empty()) << "15 ms fits the 5 ms unit";
}

TEST_F(TaskIntervalFile, SendsTheJapaneseMessageUnderCp932) {
    // The expected text holds Japanese characters, so the test runs where the ANSI code page is
    // 932 and is reported as skipped elsewhere.
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    // "T#1s" is read as 1, not as 1000. 1 is no multiple of 5, so even QZR_B gets a message.
    WriteBytes(dir_.File("TaskA1.set"), "TYPE := CYCLIC;\r\nINTERVAL := T#1s;\r\n");
    EXPECT_EQ(Check(0x0411, "QZR_B"), 0);
    // An assertion and not an expectation, because the lines below index the first message and
    // would read past the end of an empty list.
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_TRUE(RecordedMessages()[0].isError);
    EXPECT_EQ(RecordedMessages()[0].code, 0);
    EXPECT_EQ(RecordedMessages()[0].wide, u"ﾌﾟﾛｾｯｻﾀｲﾌﾟ 'QZR_B' のﾀｽｸ周期は、5ms単位で指定してください。(ResA TaskA1)");
}

// The language id does not change this message: the Japanese and the English id give the same
// line.
TEST_F(TaskIntervalFile, AnUnreadableFileIsReportedWithItsPath) {
    EXPECT_EQ(Check(0x0411), -1) << "no file";
    // A folder takes the file's name, so the path exists but cannot be read as a file.
    test::MakeFolder(dir_.File("TaskA1.set"));
    EXPECT_EQ(Check(0x0409), -1) << "a folder";
    const std::string expected = "error: FileOpenError (" + TaskPath() + ")";
    EXPECT_EQ(RecordedLines(), (std::vector<std::string>{expected, expected}));
}

TEST_F(TaskIntervalFile, ReadFileGivesZeroWithOrWithoutMessage) {
    WriteBytes(dir_.File("TaskA1.set"), "");
    EXPECT_EQ(Check(0x0409), 0);
    // TYPE comes first and is not CYCLIC, so the 15 ms below it is not tested.
    WriteBytes(dir_.File("TaskA1.set"), "TYPE := EVENT;\r\nINTERVAL := T#15ms;\r\n");
    EXPECT_EQ(Check(0x0409), 0);
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(TaskIntervalFile, NullNamesGiveMinusOneAndNoMessage) {
    // This file would break the 10 ms unit, so a call that went on in spite of the null would not
    // stay without a message.
    WriteBytes(dir_.File("TaskA1.set"), "INTERVAL := T#15ms;\r\n");
    EXPECT_EQ(CheckTaskInterval(0x0409, nullptr, "ResA", "TaskA1", "TypeA"), -1);
    EXPECT_EQ(CheckTaskInterval(0x0409, dir_.Path().c_str(), nullptr, "TaskA1", "TypeA"), -1);
    EXPECT_EQ(CheckTaskInterval(0x0409, dir_.Path().c_str(), "ResA", nullptr, "TypeA"), -1);
    EXPECT_TRUE(RecordedMessages().empty());
}

// Traces the line cutting through the file route. The 5000 characters are read as lines of 2047,
// 2047 and 906, and the line of NUL bytes counts as empty. The 2047 semicolons fill one buffer, so
// INTERVAL starts the next line; 12 leaves 2 by 5, which gives the message.
TEST_F(TaskIntervalFile, LongLinesAndNulBytesInTheFile) {
    std::string text = "TYPE := CYCLIC;\r\n" + std::string(5000, 'z') + "\r\n" + std::string(3, '\0') + "\n";
    text += std::string(2047, ';') + "INTERVAL=T#12ms\r\n";
    WriteBytes(dir_.File("TaskA1.set"), text);
    EXPECT_EQ(Check(0x0409, "QZR_B"), 0);
    EXPECT_EQ(RecordedLines(), std::vector<std::string>{"error: The task interval of the processor type 'QZR_B', "
                                                        "please specifies in 5ms. (ResA TaskA1)"});
}

// ---- The task-scan switch --------------------------------------------------------------------

TEST(TaskScanSwitch, AnyReadableValueSwitchesTheChecksOff) {
    ScratchDir dir;
    ScratchStore store(dir.Path());
    EXPECT_EQ(IsTaskScanCheckIgnored(), 0) << "absent";
    // Presence decides, not content: even "0", "FALSE" and an empty text switch the checks off.
    for (const char* text : {"0", "", "FALSE", "1"}) {
        store.SetText(QentLocalMachine, test::kGeneralKey, "IgnoreCheckTaskScan", text);
        EXPECT_EQ(IsTaskScanCheckIgnored(), 1) << '"' << text << '"';
    }
    store.SetNumber(QentLocalMachine, test::kGeneralKey, "IgnoreCheckTaskScan", 0);
    EXPECT_EQ(IsTaskScanCheckIgnored(), 1) << "a number 0";
    store.Remove(QentLocalMachine, test::kGeneralKey, "IgnoreCheckTaskScan");
    // The per-machine value was removed just before; if it were still there, the result would be 1
    // whatever the per-user value did.
    store.SetText(QentCurrentUser, test::kGeneralKey, "IgnoreCheckTaskScan", "1");
    EXPECT_EQ(IsTaskScanCheckIgnored(), 0) << "only the per-machine value counts";
}

}  // namespace
}  // namespace qent
