// The line of a task settings file that the engine's interval finding points at: the first
// "INTERVAL" line whose number is no multiple of the task type's unit, read as the check reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine.h"
#include "scratch.h"
#include "store.h"

namespace qent {
namespace {

using test::Join;
using test::ScratchDir;
using test::WriteBytes;

struct LineCase {
    const char* what;
    std::string text;
    int32_t unit;  // 5: the type QZR_B; 10: every other type
    std::optional<int> line;
};

class IntervalLineCases : public ::testing::TestWithParam<LineCase> {};

class IntervalLines : public engine::FindingSink {
public:
    void Take(const engine::Finding& finding) override {
        if (finding.rule == engine::Rule::kTaskIntervalUnit) lines.push_back(finding.line);
    }
    std::vector<int> lines;
};

TEST_P(IntervalLineCases, IsTheFirstIntervalThatBreaksTheUnit) {
    ScratchDir scratch;
    test::ScratchStore store(scratch.Path());
    const std::string resource = Join(Join(Join(Join(scratch.File("P"), "C"), "Conf"), "R"), "Res");
    test::MakeFolder(resource);
    WriteBytes(Join(resource, "Task.set"), GetParam().text);
    WriteBytes(scratch.File("Plant.ini"), "[PROCTYPES]\r\nA=Other\r\n");
    const std::string type = GetParam().unit == 5 ? "QZR_B" : "TypeA";
    WriteBytes(scratch.File("nodes.txt"),
               "CONFIGURATION,1,Conf\r\nRESOURCE,2,Res," + type + "\r\nTASK,3,Task,x," + type + "\r\n");
    IntervalLines found;
    engine::Run({scratch.File("Plant.ini"), scratch.File("nodes.txt"), scratch.File("P")}, engine::kEnglish,
                engine::WriteMode::kDryRun, found);
    ASSERT_LE(found.lines.size(), 1u) << GetParam().what;
    EXPECT_EQ(found.lines.empty() ? std::nullopt : std::optional<int>(found.lines[0]), GetParam().line)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntervalLineCases,
    ::testing::Values(
        LineCase{"the only interval", "TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n", 10, 2},
        LineCase{"one that fits is passed over", "TYPE := CYCLIC;\nINTERVAL := T#20ms;\nX\nINTERVAL := T#25ms;\n", 10,
                 4},
        LineCase{"T#1s reads as 1", "INTERVAL := T#1s;", 5, 1},
        LineCase{"a negative remainder counts", "\n\nINTERVAL := T#-15ms;\n", 10, 3},
        LineCase{"a non-cyclic task ends the check", "TYPE := EVENT;\nINTERVAL := T#15ms;\n", 10, std::nullopt},
        LineCase{"an interval above the type line is read", "INTERVAL := T#15ms;\nTYPE := EVENT;\n", 10, 1},
        LineCase{"no number is passed over", "INTERVAL := T#ms;\nINTERVAL := 7;\n", 5, 2},
        LineCase{"every interval fits", "INTERVAL := T#100ms;\n", 10, std::nullopt},
        LineCase{"lower-case keys are not keys", "interval := T#15ms;\n", 10, std::nullopt},
        // The check reads 2047 characters at a time: the rest of a long line is a line of its
        // own, but it stands on the same line of the file.
        LineCase{"a key after 2047 characters", std::string(2047, 'x') + "INTERVAL := T#3ms\nINTERVAL := T#4ms\n", 10,
                 1},
        LineCase{"a long line before", std::string(5000, 'x') + "\nINTERVAL := T#3ms\n", 10, 2}));

}  // namespace
}  // namespace qent
