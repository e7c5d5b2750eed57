// qent's reading of the library's messages and its SARIF and JUnit reports, fed with the
// messages of real hook runs over a scratch project.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exports/hook_entry.h"
#include "hook_recorder.h"
#include "message_locator.h"
#include "platform/platform.h"
#include "report.h"
#include "report_junit.h"
#include "report_sarif.h"
#include "run_plan.h"
#include "scratch.h"
#include "store.h"

namespace qent::cli {
namespace {

using test::ClearMessages;
using test::Join;
using test::MakeFolder;
using test::RecordedMessages;
using test::ScratchDir;
using test::ScratchStore;
using test::WriteBytes;

// ---- The line at which the interval check stops ----------------------------------------------

struct LineCase {
    const char* what;
    std::string text;
    int32_t unit;
    std::optional<int> line;
};

class IntervalLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(IntervalLineCases, IsTheFirstIntervalThatBreaksTheUnit) {
    EXPECT_EQ(IntervalLine(GetParam().text, GetParam().unit), GetParam().line) << GetParam().what;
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

// ---- A run over a scratch project, read by the locator and the reports -----------------------

const std::string kNotAtDefaults = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tIO_TARGET: T1\r\nEND_RESOURCE\r\n";
const std::string kAtDefaults =
    "RESOURCE\r\n\tBOOL8_OPTION: YES\r\n\tINDEX_CHECK: NO\r\n\tBOOT_PROJECT: NO\r\n\tPROCESS_DATA: MARKED\r\n"
    "\tCSV: MARKED\r\n\tUSE_RESERVE: MARKED_POUS\r\nEND_RESOURCE\r\n";

// Conf1/ResA is forced to its defaults and its task Slow breaks the unit on line 4; ResB has no
// target and its task Gone no file; Conf2 holds a second ResA, forced and without a target.
class RunReports : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMessages();
        WriteBytes(ini_, "[PROCTYPES]\r\nT=TypeA\r\n");
        WriteBytes(
            nodes_,
            "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,Fast,x,TypeA\r\nTASK,3,Slow,x,TypeA\r\n"
            "RESOURCE,2,ResB,TypeA\r\nTASK,3,Gone,x,TypeA\r\nCONFIGURATION,1,Conf2\r\nRESOURCE,2,ResA,TypeA\r\n");
        Resource("Conf1", "ResA", kNotAtDefaults);
        WriteBytes(Dir("Conf1", "ResA") + Sep() + "Fast.set", "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n");
        WriteBytes(Dir("Conf1", "ResA") + Sep() + "Slow.set",
                   "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\nPRIORITY := 1;\r\nINTERVAL := T#25ms;\r\n");
        Resource("Conf1", "ResB", kAtDefaults);
        Resource("Conf2", "ResA", "RESOURCE\r\n\tCSV: NONE\r\nEND_RESOURCE\r\n");
    }

    std::string Sep() const { return Join("a", "b").substr(1, 1); }
    std::string Dir(const std::string& configuration, const std::string& resource) const {
        return project_ + "\\C\\" + configuration + "\\R\\" + resource;
    }
    void Resource(const std::string& configuration, const std::string& resource, const std::string& settings) {
        const std::string folder = Join(Join(Join(Join(Join(project_, "C"), configuration), "R"), resource), "");
        MakeFolder(folder.substr(0, folder.size() - 1));
        WriteBytes(folder + resource + ".SET", settings);
    }

    // The run's messages as qent receives them, located in turn.
    std::vector<LocatedMessage> RunAndLocate(const RunPlan& plan) {
        const std::string arguments = "INIFILE=\"" + ini_ + "\" NODES=\"" + nodes_ + "\" PROJECT=\"" + project_ + "\"";
        RunHook(test::Widen(arguments).c_str(), 0x0409, test::RecordProgress, test::RecordError);
        MessageLocator locator(plan, [](const std::string& path) { return platform::ReadWholeFile(path); });
        std::vector<LocatedMessage> located;
        for (const test::HostMessage& host : RecordedMessages()) {
            Message message{
                host.isError ? MessageKind::kError : MessageKind::kProgress, host.code, test::ToUtf8(host.wide), {}};
            const Location location = locator.Locate(message);
            located.push_back({message, location});
        }
        return located;
    }

    ScratchDir scratch_;
    ScratchStore store_{scratch_.Path()};
    std::string project_ = scratch_.File("project");
    std::string ini_ = scratch_.File("Plant.ini");
    std::string nodes_ = scratch_.File("nodes.txt");
};

TEST_F(RunReports, PlanHasEveryResourceAndTaskWithThePathsTheLibraryBuilds) {
    const RunPlan plan = ReadRunPlan(ini_, nodes_, project_);
    ASSERT_TRUE(plan.nodesRead);
    ASSERT_EQ(plan.resources.size(), 3u);
    EXPECT_EQ(plan.resources[2].configuration, "Conf2");
    EXPECT_EQ(plan.resources[2].relativeDirectory, "C/Conf2/R/ResA");
    ASSERT_EQ(plan.tasks.size(), 3u);
    EXPECT_EQ(plan.tasks[2].resource, 1u);
    EXPECT_EQ(plan.tasks[2].file, Dir("Conf1", "ResB") + "\\Gone.set");
}

TEST_F(RunReports, TaskLinesBeforeAnyResourceTakeTheNamesTheFileLeftBehind) {
    RunPlan plan;
    plan.project = "P";
    AddNodes("TASK,3,Early,x,Q\nCONFIGURATION,1,C1\nRESOURCE,2,R1,Q\nRESOURCE,2,R2,Q\n", plan);
    ASSERT_EQ(plan.tasks.size(), 1u);
    EXPECT_EQ(plan.tasks[0].resource, 1u);
    EXPECT_EQ(plan.tasks[0].file, "P\\C\\C1\\R\\R2\\Early.set");
}

TEST_F(RunReports, EachMessageIsLocatedAtItsResourceOrTaskAndFile) {
    const RunPlan plan = ReadRunPlan(ini_, nodes_, project_);
    const std::vector<LocatedMessage> messages = RunAndLocate(plan);
    struct Expected {
        Rule rule;
        std::optional<size_t> resource, task;
        std::string file;
        int line;
    };
    const std::vector<Expected> expected = {
        {Rule::kDefaultsForced, 0u, std::nullopt, "C/Conf1/R/ResA/ResA.SET", 0},
        {Rule::kMissingTarget, 1u, std::nullopt, "C/Conf1/R/ResB/ResB.SET", 0},
        // The second ResA of the node list, not the first: the run has gone past it.
        {Rule::kDefaultsForced, 2u, std::nullopt, "C/Conf2/R/ResA/ResA.SET", 0},
        {Rule::kMissingTarget, 2u, std::nullopt, "C/Conf2/R/ResA/ResA.SET", 0},
        {Rule::kTaskInterval, 0u, 1u, "C/Conf1/R/ResA/Slow.set", 4},
        {Rule::kFileOpenError, 1u, 2u, "C/Conf1/R/ResB/Gone.set", 0},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const Location& got = messages[k].location;
        SCOPED_TRACE(messages[k].message.text);
        EXPECT_EQ(got.rule, expected[k].rule);
        EXPECT_EQ(got.resource, expected[k].resource);
        EXPECT_EQ(got.task, expected[k].task);
        EXPECT_EQ(got.file, expected[k].file);
        EXPECT_TRUE(got.fileInProject);
        EXPECT_EQ(got.line, expected[k].line);
    }
}

TEST_F(RunReports, AnInputThatCannotBeReadIsTheRunsOwnMessage) {
    WriteBytes(ini_, "[OTHER]\r\n");
    const RunPlan plan = ReadRunPlan(ini_, nodes_, project_);
    const std::vector<LocatedMessage> messages = RunAndLocate(plan);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].location.rule, Rule::kFileOpenError);
    EXPECT_TRUE(messages[0].location.runInput);
    EXPECT_FALSE(messages[0].location.resource);
    EXPECT_EQ(messages[0].location.file, ini_);
    EXPECT_FALSE(messages[0].location.fileInProject);

    // JUnit: the inputs case fails, and the walk that never came is skipped.
    const std::string junit = JUnitReport(plan, messages);
    EXPECT_NE(junit.find("<testsuite name=\"inputs\" tests=\"1\" failures=\"1\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("<testsuite name=\"resources\" tests=\"3\" failures=\"0\" errors=\"0\" skipped=\"3\""),
              std::string::npos)
        << junit;
}

TEST_F(RunReports, SarifHasARuleForEachKindAndAResultWithALocationForEachMessage) {
    const RunPlan plan = ReadRunPlan(ini_, nodes_, project_);
    const std::vector<LocatedMessage> messages = RunAndLocate(plan);
    const nlohmann::ordered_json log = SarifLog(plan, messages, "file:///P/", "file:///W/");
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    const auto& run = log["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "qent");
    std::vector<std::string> ruleIds;
    for (const auto& rule : run["tool"]["driver"]["rules"]) ruleIds.push_back(rule["id"]);
    EXPECT_EQ(std::set<std::string>(ruleIds.begin(), ruleIds.end()).size(), ruleIds.size()) << "one rule per kind";
    ASSERT_EQ(run["results"].size(), messages.size());
    for (size_t k = 0; k < messages.size(); ++k) {
        const auto& result = run["results"][k];
        EXPECT_EQ(result["ruleId"], ruleIds.at(result["ruleIndex"].get<size_t>()));
        EXPECT_EQ(result["message"]["text"], messages[k].message.text);
        const auto& where = result["locations"][0]["physicalLocation"];
        EXPECT_EQ(where["artifactLocation"]["uri"], messages[k].location.file);
        EXPECT_EQ(where["artifactLocation"]["uriBaseId"], "PROJECTROOT");
    }
    EXPECT_EQ(run["results"][4]["ruleId"], "task-interval");
    EXPECT_EQ(run["results"][4]["locations"][0]["physicalLocation"]["region"]["startLine"], 4);
    EXPECT_EQ(run["originalUriBaseIds"]["PROJECTROOT"]["uri"], "file:///P/");
}

TEST_F(RunReports, JUnitHasACasePerResourceAndTaskWithAFailurePerErrorMessage) {
    const RunPlan plan = ReadRunPlan(ini_, nodes_, project_);
    const std::string junit = JUnitReport(plan, RunAndLocate(plan));
    size_t cases = 0;
    for (size_t at = junit.find("<testcase "); at != std::string::npos; at = junit.find("<testcase ", at + 1)) ++cases;
    EXPECT_EQ(cases, 1u + 3u + 3u) << junit;
    EXPECT_NE(junit.find("<testsuites name=\"qent run\" tests=\"7\" failures=\"4\""), std::string::npos) << junit;
    // Conf2's ResA holds its own failure and its progress line.
    const size_t conf2 = junit.find("<testcase classname=\"resource.Conf2\" name=\"ResA\">");
    ASSERT_NE(conf2, std::string::npos) << junit;
    EXPECT_NE(junit.find("<failure type=\"missing-target\"", conf2), std::string::npos);
    EXPECT_NE(junit.find("<system-out>progress: ---------- Resource setting", conf2), std::string::npos);
    EXPECT_NE(junit.find("<testcase classname=\"task.Conf1.ResA\" name=\"Fast\"/>"), std::string::npos) << junit;
    EXPECT_NE(junit.find("C/Conf1/R/ResA/Slow.set:4</failure>"), std::string::npos) << junit;
}

// ---- Line formats write each message as it comes ---------------------------------------------

LocatedMessage ErrorAt(std::optional<size_t> resource, std::optional<size_t> task, const std::string& text) {
    LocatedMessage located{{MessageKind::kError, 0, text, {}}, {}};
    located.location.resource = resource;
    located.location.task = task;
    return located;
}

TEST(Reports, LineFormatsWriteEachMessageAtOnceTheOthersAtTheEnd) {
    RunPlan plan;
    const struct {
        ReportFormat format;
        std::string afterFirst;  // what the report has written once the first message came
    } cases[] = {
        {ReportFormat::kText, "error: one\n"},
        {ReportFormat::kJsonLines, "{\"kind\":\"error\",\"code\":0,\"text\":\"one\"}\n"},
        {ReportFormat::kJson, ""},
        {ReportFormat::kSarif, ""},
        {ReportFormat::kJUnit, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        const std::unique_ptr<Report> report = MakeReport(c.format, {out, plan, false, "file:///P/", "file:///W/"});
        report->Start();
        report->Add(ErrorAt(std::nullopt, std::nullopt, "one"));
        EXPECT_EQ(out.str(), c.afterFirst);
        report->Add(ErrorAt(std::nullopt, std::nullopt, "two"));
        report->Finish();
        EXPECT_NE(out.str().find("two"), std::string::npos);
    }
}

TEST(Reports, TextOnATerminalShowsWhereTheRunIsBelowTheMessages) {
    RunPlan plan;
    plan.resources.resize(3);
    plan.tasks.resize(2);
    std::ostringstream out;
    const std::unique_ptr<Report> report = MakeReport(ReportFormat::kText, {out, plan, true, "", ""});
    report->Start();
    report->Add(ErrorAt(1u, std::nullopt, "at ResB"));
    report->Add(ErrorAt(2u, 1u, "at Task2"));
    report->Finish();
    const std::string erase = "\r\x1b[K";
    EXPECT_EQ(out.str(), "qent: running over 3 resources and 2 tasks" + erase + "error: at ResB\n" +
                             "qent: 1 of 3 resources done" + erase + "error: at Task2\n" +
                             "qent: 3 of 3 resources done, 1 of 2 tasks" + erase +
                             "qent: the run is over (3 resources, 2 tasks in the node list)\n");
}

TEST(FileUri, PercentEncodesAndKeepsTheDrive) {
    EXPECT_EQ(FileUri("/tmp/a b/#1%.SET"), "file:///tmp/a%20b/%231%25.SET");
    EXPECT_EQ(FileUri("Z:\\Proj\\C"), "file:///Z:/Proj/C");
    EXPECT_EQ(FileUri("/\xE3\x81\xAE"), "file:///%E3%81%AE");
}

}  // namespace
}  // namespace qent::cli
