// qent's reports, fed with the findings of real engine runs over a scratch project.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine.h"
#include "report/baseline.h"
#include "report/entries.h"
#include "report/report.h"
#include "report/report_html.h"
#include "report/report_junit.h"
#include "report/report_sarif.h"
#include "scratch.h"
#include "store.h"

namespace qent::cli {
namespace {

using test::Join;
using test::MakeFolder;
using test::ScratchDir;
using test::ScratchStore;
using test::WriteBytes;

// Has an IO_TARGET but other options than the defaults, so a run forces its settings and finds no
// missing target.
const std::string kNotAtDefaults = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tIO_TARGET: T1\r\nEND_RESOURCE\r\n";
// The reverse of the text above: nothing is left to force, but without an IO_TARGET line the run
// reports the target as missing.
const std::string kAtDefaults =
    "RESOURCE\r\n\tBOOL8_OPTION: YES\r\n\tINDEX_CHECK: NO\r\n\tBOOT_PROJECT: NO\r\n\tPROCESS_DATA: MARKED\r\n"
    "\tCSV: MARKED\r\n\tUSE_RESERVE: MARKED_POUS\r\nEND_RESOURCE\r\n";

// The entries and places of a run, as the reports receive them.
class Recorder : public engine::FindingSink {
public:
    // The files named from the project folder, as a build server that starts there names them;
    // with `diffs`, each file that a check would change with its diff, as `--check --diff` has it.
    explicit Recorder(const std::string& project, bool diffs = false) : files_(project, project), diffs_(diffs) {}
    // Turns each finding into an entry at once, in the order in which the engine gives them; the
    // tests rely on that order when they index entries.
    void Take(const engine::Finding& finding) override {
        findings.push_back(finding);
        // A file that a check would change is an entry of its own kind, as `qent run --check` makes it.
        const bool wouldChange = finding.rule == engine::Rule::kWouldChange;
        // The diff is attached only if the stored change is for the very file of this finding.
        // Without diffs change_ stays empty and the entry is made without one.
        const engine::FileChange* change =
            wouldChange && change_ && change_->path == finding.file ? &*change_ : nullptr;
        Entry entry = wouldChange ? ChangeEntryOf(finding, change, files_) : EntryOf(finding, files_);
        // Must come after the entry is made, because `change` points into change_. Clearing it
        // keeps a diff from reaching a later finding.
        if (wouldChange) change_.reset();
        // Stamped before the copy below is stored; a stamp set afterwards would be missing from
        // entries.
        stamps_.Stamp(entry);
        entries.push_back(entry);
    }
    // Holds one change at a time, so Take can use it only if it arrives before its finding and no
    // other change comes between them.
    void Changed(const engine::FileChange& change) override { change_ = change; }
    // Both answers follow diffs_: a recorder made without diffs asks the engine for neither the
    // changes nor their bytes.
    bool WantsChanges() const override { return diffs_; }
    bool WantsChangeBytes() const override { return diffs_; }
    void Reached(const engine::Place& place) override { places.push_back(PlaceOf(place)); }
    std::vector<engine::Finding> findings;
    std::vector<Entry> entries;
    std::vector<Place> places;

private:
    // Root and project folder are the same here, which is why the expected names start at C/ and
    // not at the scratch folder.
    FileNames files_;
    bool diffs_;
    std::optional<engine::FileChange> change_;
    // Lives as long as the recorder, so that equal findings within one run can be told apart.
    EntryStamps stamps_{std::nullopt, false};
};

// Conf1/ResA is forced to its defaults and its task Slow breaks the unit on line 4; ResB has no
// target and its task Gone no file; Conf2 holds a second ResA, forced and without a target.
class RunReports : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(ini_, "[PROCTYPES]\r\nT=TypeA\r\n");
        // Positions count from 0 over the whole list, not per configuration: ResA 0, ResB 1, the
        // second ResA 2; Fast 0, Slow 1, Gone 2. The tests expect these numbers, so a line added
        // in the middle shifts them.
        WriteBytes(
            nodes_,
            "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,Fast,x,TypeA\r\nTASK,3,Slow,x,TypeA\r\n"
            "RESOURCE,2,ResB,TypeA\r\nTASK,3,Gone,x,TypeA\r\nCONFIGURATION,1,Conf2\r\nRESOURCE,2,ResA,TypeA\r\n");
        // Comes before the two task files, because it makes the folder they are written to.
        Resource("Conf1", "ResA", kNotAtDefaults);
        WriteBytes(Dir("Conf1", "ResA") + "Fast.set", "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n");
        WriteBytes(Dir("Conf1", "ResA") + "Slow.set",
                   "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\nPRIORITY := 1;\r\nINTERVAL := T#25ms;\r\n");
        Resource("Conf1", "ResB", kAtDefaults);
        // Neither at the defaults nor with a target, so this one resource gives two findings.
        Resource("Conf2", "ResA", "RESOURCE\r\n\tCSV: NONE\r\nEND_RESOURCE\r\n");
    }

    // The resource folder with a final separator.
    std::string Dir(const std::string& configuration, const std::string& resource) const {
        // Gives project/C/<configuration>/R/<resource>/ with the platform's separators; joining an
        // empty name last adds the final one, so a file name can be appended directly.
        return Join(Join(Join(Join(Join(project_, "C"), configuration), "R"), resource), "");
    }
    void Resource(const std::string& configuration, const std::string& resource, const std::string& settings) {
        const std::string folder = Dir(configuration, resource);
        // The final separator is cut off for making the folder and kept for the file name below.
        MakeFolder(folder.substr(0, folder.size() - 1));
        // The extension is in capitals for a resource and in small letters for a task; the
        // expected file names repeat that spelling.
        WriteBytes(folder + resource + ".SET", settings);
    }

    // Runs in earnest over the scratch project and writes to it, so a test that needs the
    // untouched files has to do its check first. It also sets outcome_, which JUnitOf and several
    // tests read afterwards.
    Recorder Run() {
        Recorder recorder(project_);
        outcome_ = engine::Run({ini_, nodes_, project_}, engine::kEnglish, engine::WriteMode::kReal, recorder);
        return recorder;
    }

    // The document of a run's entries and places.
    std::string JUnitOf(const Recorder& run) const {
        // Takes the counts from outcome_, not from the recorder, so it must be called after the
        // Run that gave this recorder and before another one.
        JUnitCases cases;
        for (const Place& place : run.places) cases.Reach(place);
        for (const Entry& entry : run.entries) cases.Add(entry);
        return cases.Document({outcome_.resources, outcome_.tasks, outcome_.taskCheckOff, outcome_.throughProject});
    }

    // Declared first because the members below are initialised from it in order of declaration; as
    // members are destroyed in reverse, it also outlives the store.
    ScratchDir scratch_;
    ScratchStore store_{scratch_.Path()};
    std::string project_ = scratch_.File("project");
    // Not const: two tests point it at a file that does not exist before they call Run.
    std::string ini_ = scratch_.File("Plant.ini");
    std::string nodes_ = scratch_.File("nodes.txt");
    engine::RunOutcome outcome_;
};

TEST_F(RunReports, EachEntryNamesItsResourceOrTaskAndFile) {
    const Recorder run = Run();
    struct Expected {
        engine::Rule rule;
        std::string configuration;
        // The resource is set for a task's entry too: Slow has resource 0 and task 1, Gone
        // resource 1 and task 2.
        std::optional<size_t> resource, task;
        std::string file;
        int line;
    };
    // The resources of the whole list come first and the tasks after them, so Slow of Conf1
    // follows the findings of Conf2. Fast gives no entry.
    const std::vector<Expected> expected = {
        {engine::Rule::kSettingsForced, "Conf1", 0u, std::nullopt, "C/Conf1/R/ResA/ResA.SET", 0},
        {engine::Rule::kIoTargetMissing, "Conf1", 1u, std::nullopt, "C/Conf1/R/ResB/ResB.SET", 0},
        // The second ResA of the node list, not the first.
        {engine::Rule::kSettingsForced, "Conf2", 2u, std::nullopt, "C/Conf2/R/ResA/ResA.SET", 0},
        {engine::Rule::kIoTargetMissing, "Conf2", 2u, std::nullopt, "C/Conf2/R/ResA/ResA.SET", 0},
        {engine::Rule::kTaskIntervalUnit, "Conf1", 0u, 1u, "C/Conf1/R/ResA/Slow.set", 4},
        {engine::Rule::kInputUnreadable, "Conf1", 1u, 2u, "C/Conf1/R/ResB/Gone.set", 0},
    };
    // Ends the test on a different count, since the loop below indexes entries by the positions of
    // expected.
    ASSERT_EQ(run.entries.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const Entry& got = run.entries[k];
        SCOPED_TRACE(got.text);
        EXPECT_EQ(got.rule, engine::RuleId(expected[k].rule));
        EXPECT_EQ(got.configuration, expected[k].configuration);
        EXPECT_EQ(got.resourceIndex, expected[k].resource);
        EXPECT_EQ(got.taskIndex, expected[k].task);
        EXPECT_EQ(got.file, expected[k].file);
        EXPECT_TRUE(got.fileUnderRoot);
        EXPECT_EQ(got.line, expected[k].line);
    }
}

TEST_F(RunReports, AnInputThatCannotBeReadIsTheRunsOwnEntry) {
    // Set before the run. The walk over the node list then never starts, so the project's own
    // findings are absent and a single entry remains.
    ini_ = scratch_.File("none.ini");
    const Recorder run = Run();
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].rule, engine::RuleId(engine::Rule::kInputUnreadable));
    // No resource had been reached, so there is no index to give.
    EXPECT_FALSE(run.entries[0].resourceIndex);
    // The ini file lies beside the project folder, not in it; it is therefore named by its whole
    // path, with slashes, and is not under the root.
    EXPECT_EQ(run.entries[0].file, Slashed(ini_));
    EXPECT_FALSE(run.entries[0].fileUnderRoot);
    EXPECT_EQ(outcome_.unreadableInput, engine::RunInput::kIniFile);

    // JUnit: the inputs case fails, and the walk that never came is skipped.
    const std::string junit = JUnitOf(run);
    EXPECT_NE(junit.find("<testsuite name=\"inputs\" tests=\"1\" failures=\"1\""), std::string::npos) << junit;
    // One skipped case stands for the walk, so the suite is present even though no resource was
    // reached.
    EXPECT_NE(junit.find("<testsuite name=\"resources\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"1\""),
              std::string::npos)
        << junit;
}

TEST_F(RunReports, SarifHasARuleForEachIdAndAResultWithALocationForEachEntry) {
    const Recorder run = Run();
    // The summary's values are 3 resources, 3 tasks, the task check not off, the run completed,
    // and the exit code 1, which comes back below in the invocation.
    const nlohmann::ordered_json log = SarifLog(run.entries, {"file:///P/", "nodes.txt"}, {3, 3, false, true, 1});
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    const auto& sarif = log["runs"][0];
    EXPECT_EQ(sarif["tool"]["driver"]["name"], "qent");
    std::vector<std::string> ruleIds;
    for (const auto& rule : sarif["tool"]["driver"]["rules"]) {
        ruleIds.push_back(rule["id"]);
        EXPECT_FALSE(rule["fullDescription"]["text"].get<std::string>().empty());
        EXPECT_FALSE(rule["help"]["text"].get<std::string>().empty());
        // The dereference relies on each rule id in the log being one the catalog knows.
        const engine::RuleFacts facts = engine::FactsOf(*engine::RuleNamed(rule["id"].get<std::string>()));
        EXPECT_NE(rule["help"]["markdown"].get<std::string>().find(facts.mend), std::string::npos) << rule.dump();
    }
    // A set drops duplicates, so equal sizes mean that no id is listed twice.
    EXPECT_EQ(std::set<std::string>(ruleIds.begin(), ruleIds.end()).size(), ruleIds.size()) << "one rule per id";
    ASSERT_EQ(sarif["results"].size(), run.entries.size());
    for (size_t k = 0; k < run.entries.size(); ++k) {
        const auto& result = sarif["results"][k];
        // A result names its rule twice, by id and by position, and the two must agree; at()
        // throws on a position past the end of the rules.
        EXPECT_EQ(result["ruleId"], ruleIds.at(result["ruleIndex"].get<size_t>()));
        EXPECT_EQ(result["message"]["text"], run.entries[k].text);
        const auto& where = result["locations"][0]["physicalLocation"];
        EXPECT_EQ(where["artifactLocation"]["uri"], run.entries[k].file);
        EXPECT_EQ(where["artifactLocation"]["uriBaseId"], "%SRCROOT%");
        EXPECT_GE(where["region"]["startLine"].get<int>(), 1);
    }
    // The fifth entry of the run is Slow's interval, the one with a real line number.
    EXPECT_EQ(sarif["results"][4]["ruleId"], "task-interval-unit");
    EXPECT_EQ(sarif["results"][4]["locations"][0]["physicalLocation"]["region"]["startLine"], 4);
    EXPECT_EQ(sarif["originalUriBaseIds"]["%SRCROOT%"]["uri"], "file:///P/");
    EXPECT_EQ(sarif["invocations"][0]["executionSuccessful"], true);
    EXPECT_EQ(sarif["invocations"][0]["exitCode"], 1);
    // Conf1's and Conf2's ResA each have a fingerprint of their own, and a second run gives the same.
    std::set<std::string> fingerprints;
    // Equal sizes of set and entries mean that no two results share a fingerprint, even the two
    // ResA with the same rule.
    for (const auto& result : sarif["results"]) fingerprints.insert(result["partialFingerprints"]["qentFinding/v2"]);
    EXPECT_EQ(fingerprints.size(), run.entries.size());
    // The log is made again with another root address. The results must not differ, since they
    // name files relative to %SRCROOT% and the address stands only in originalUriBaseIds.
    EXPECT_EQ(SarifLog(run.entries, {"file:///Q/", "nodes.txt"}, {3, 3, false, true, 1})["runs"][0]["results"],
              sarif["results"]);
}

TEST_F(RunReports, SarifGivesEachResultTheLevelOfItsFindingAndEachRuleTheCatalogsLevel) {
    const struct {
        const char* what;
        engine::WriteMode mode;
        std::string nodes;                                     // empty: the fixture's node list
        // A set, so that several results of one rule count once: the two forced resources give a
        // single pair.
        std::set<std::pair<std::string, std::string>> levels;  // rule id and level of each result
    } cases[] = {
        // A check first, which leaves the project as it is for the run after it.
        {"check",
         engine::WriteMode::kDryRun,
         "",
         {{"settings-forced", "note"},
          {"io-target-missing", "error"},
          {"task-interval-unit", "error"},
          {"input-unreadable", "error"},
          {"would-change", "warning"}}},
        {"run",
         engine::WriteMode::kReal,
         "",
         {{"settings-forced", "note"},
          {"io-target-missing", "error"},
          {"task-interval-unit", "error"},
          {"input-unreadable", "error"}}},
        {"run over no resource",
         engine::WriteMode::kReal,
         "CONFIGURATION,1,Conf1\r\n",
         {{"node-list-empty", "warning"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The shorter list stays on disk for the cases that follow, so the case that needs it
        // comes last.
        if (!c.nodes.empty()) WriteBytes(nodes_, c.nodes);
        Recorder run(project_);
        // Called directly and not through Run, because the mode changes from case to case.
        engine::Run({ini_, nodes_, project_}, engine::kEnglish, c.mode, run);
        // The engine gives each finding the severity and audience that the catalog gives its rule.
        for (const engine::Finding& finding : run.findings) {
            const engine::RuleFacts facts = engine::FactsOf(finding.rule);
            SCOPED_TRACE(facts.id);
            // A rule has one severity for a run and one for a check, so the expected one depends
            // on the mode of this case.
            EXPECT_TRUE(finding.severity == (c.mode == engine::WriteMode::kReal ? facts.inRun : facts.inCheck));
            EXPECT_EQ(finding.toHost, facts.toHost);
        }
        // The summary is the same for all three cases, even the one without resources, as only
        // levels and rules are read from this log.
        const nlohmann::ordered_json log = SarifLog(run.entries, {"file:///P/", "nodes.txt"}, {3, 3, false, true, 1});
        const auto& sarif = log["runs"][0];

        std::set<std::pair<std::string, std::string>> levels;
        for (const auto& result : sarif["results"])
            levels.emplace(result["ruleId"].get<std::string>(), result["level"].get<std::string>());
        EXPECT_EQ(levels, c.levels);
        const auto& rules = sarif["tool"]["driver"]["rules"];
        // The log lists the whole catalog, in its order, whatever the run has found; the equal
        // size also guards the indexing below.
        ASSERT_EQ(rules.size(), engine::kRules.size());
        for (size_t k = 0; k < rules.size(); ++k) {
            EXPECT_EQ(rules[k]["id"], engine::kRules[k].id);
            EXPECT_EQ(rules[k]["defaultConfiguration"]["level"], engine::kRules[k].sarifLevel);
        }
    }
}

// The fingerprints of the entries in a report of `format`, in their order.
std::vector<std::string> FingerprintsOf(ReportFormat format, const std::vector<Entry>& entries) {
    std::ostringstream out;
    // The options are the stream, whether it is a terminal, the numbers of resources and tasks for
    // the status line, the address of the root and the name of the node list.
    const std::unique_ptr<Report> report = MakeReport(format, {out, false, 0, 0, "file:///P/", "nodes.txt"});
    for (const Entry& entry : entries) report->Add(entry);
    // Neither format has written anything before this call, so the text can be parsed only after
    // it.
    report->Finish({3, 3, false, true, 1});
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> prints;
    // SARIF keeps its results inside the run, while the GitLab report is a bare array of issues.
    if (format == ReportFormat::kSarif)
        for (const auto& result : document["runs"][0]["results"])
            prints.push_back(result["partialFingerprints"]["qentFinding/v2"]);
    else
        for (const auto& issue : document) prints.push_back(issue["fingerprint"]);
    return prints;
}

// The entries with the fingerprints that a run stamps on them, in their order.
std::vector<Entry> Stamped(std::vector<Entry> entries) {
    // One object stamps the whole list, as in a run. With a new one for each entry, the second of
    // two equal findings could not be told from the first.
    EntryStamps stamps(std::nullopt, false);
    for (Entry& entry : entries) stamps.Stamp(entry);
    return entries;
}

TEST_F(RunReports, EachFindingHasAFingerprintOfItsOwnThatNoMessageTextChanges) {
    // Six entries from the run; with the repeated one below there are seven, which must give seven
    // fingerprints.
    std::vector<Entry> entries = Run().entries;
    // The same finding twice, as a node list that names one task twice gives it.
    entries.push_back(entries.back());
    // The messages of a copy of the project elsewhere name its whole paths.
    std::vector<Entry> elsewhere = entries;
    // Changes the message and nothing else, so a fingerprint that differs later can only come from
    // the text.
    for (Entry& entry : elsewhere) entry.text = "FileOpenError (/elsewhere/" + entry.text + ")";
    // The repeated entry was copied along with the stamp of its original, so both are stamped anew
    // to get fingerprints of their own.
    entries = Stamped(entries);
    elsewhere = Stamped(elsewhere);
    // Serves as the reference for both formats; the loop compares SARIF with it as well, which
    // holds trivially.
    const std::vector<std::string> sarif = FingerprintsOf(ReportFormat::kSarif, entries);
    for (const ReportFormat format : {ReportFormat::kSarif, ReportFormat::kGitLab}) {
        SCOPED_TRACE(format == ReportFormat::kSarif ? "sarif" : "gitlab");
        const std::vector<std::string> prints = FingerprintsOf(format, entries);
        EXPECT_EQ(std::set<std::string>(prints.begin(), prints.end()).size(), entries.size());
        EXPECT_EQ(FingerprintsOf(format, elsewhere), prints);
        // Both name a finding alike, so that a server reading either follows it the same way.
        EXPECT_EQ(prints, sarif);
    }
}

TEST_F(RunReports, JUnitHasACasePerResourceAndTaskWithAFailurePerError) {
    const std::string junit = JUnitOf(Run());
    size_t cases = 0;
    for (size_t at = junit.find("<testcase "); at != std::string::npos; at = junit.find("<testcase ", at + 1)) ++cases;
    // One case for the inputs, three for resources and three for tasks.
    EXPECT_EQ(cases, 1u + 3u + 3u) << junit;
    // The four failures are the missing targets of ResB and of Conf2's ResA, Slow's interval and
    // Gone's file. The forced settings are progress and do not count.
    EXPECT_NE(junit.find("<testsuites name=\"qent run\" tests=\"7\" failures=\"4\""), std::string::npos) << junit;
    // Conf2's ResA holds its own failure and its progress line, though Conf1 has a ResA too.
    const size_t conf2 = junit.find("<testcase classname=\"resource.Conf2\" name=\"ResA\">");
    // Must end the test, because the position is used below as the start of further searches.
    ASSERT_NE(conf2, std::string::npos) << junit;
    EXPECT_NE(junit.find("<failure type=\"io-target-missing\"", conf2), std::string::npos);
    EXPECT_NE(junit.find("<system-out>progress: ---------- Resource setting", conf2), std::string::npos);
    const size_t conf1 = junit.find("<testcase classname=\"resource.Conf1\" name=\"ResA\">");
    ASSERT_NE(conf1, std::string::npos) << junit;
    // Cut at the closing tag, so that the missing target of a later case is not mistaken for one
    // of Conf1's ResA.
    EXPECT_EQ(junit.substr(conf1, junit.find("</testcase>", conf1) - conf1).find("io-target-missing"),
              std::string::npos)
        << junit;
    // The closed tag shows that a task without findings has nothing inside its case.
    EXPECT_NE(junit.find("<testcase classname=\"task.Conf1.ResA\" name=\"Fast\"/>"), std::string::npos) << junit;
    EXPECT_NE(junit.find("C/Conf1/R/ResA/Slow.set:4</failure>"), std::string::npos) << junit;
}

TEST_F(RunReports, WithTheTaskCheckOffJUnitSkipsEachTaskLine) {
    // Written to the store before the run, which takes the setting from there.
    store_.SetText(QentLocalMachine, test::kGeneralKey, "IgnoreCheckTaskScan", "1");
    const Recorder run = Run();
    ASSERT_TRUE(outcome_.taskCheckOff);
    const std::string junit = JUnitOf(run);
    // The three tasks remain in the count and are marked as skipped, not left out.
    EXPECT_NE(junit.find("<testsuite name=\"tasks\" tests=\"3\" failures=\"0\" errors=\"0\" skipped=\"3\">"),
              std::string::npos)
        << junit;
    for (const char* task : {"<testcase classname=\"task.Conf1.ResA\" name=\"Fast\">",
                             "<testcase classname=\"task.Conf1.ResA\" name=\"Slow\">",
                             "<testcase classname=\"task.Conf1.ResB\" name=\"Gone\">"}) {
        const size_t at = junit.find(task);
        ASSERT_NE(at, std::string::npos) << task << "\n" << junit;
        // Both searches start at the task's case. They agree when the first skipped element from
        // there on is the one with this message, and not one with another reason.
        EXPECT_EQ(junit.find("<skipped message=\"the task check is switched off", at), junit.find("<skipped ", at))
            << task;
    }
    EXPECT_EQ(junit.find("(not run)"), std::string::npos) << junit;
    // Slow.set still holds its second interval, so its absence here shows that the check did not
    // run.
    EXPECT_EQ(junit.find("task-interval-unit"), std::string::npos) << junit;
}

TEST_F(RunReports, AFileThatWouldChangeIsAJUnitFailureOnlyWhenChangesFail) {
    // Made by hand, because Run writes the files and so gives no would-change finding.
    Entry change;
    change.kind = EntryKind::kWouldChange;
    change.rule = engine::RuleId(engine::Rule::kWouldChange);
    change.text = change.file = "C/Conf1/R/ResA/ResA.SET";
    // Position 0 in the node list ties the entry to the case of Conf1's ResA.
    change.resourceIndex = 0;
    const Recorder run = Run();
    for (const bool changesFail : {true, false}) {
        SCOPED_TRACE(changesFail ? "changes fail" : "changes do not fail");
        JUnitCases cases(changesFail);
        for (const Place& place : run.places) cases.Reach(place);
        // The run's own entries are left out on purpose: this change is then the only possible
        // failure, and the totals below are exactly 1 or 0.
        cases.Add(change);
        const std::string junit = cases.Document({outcome_.resources, outcome_.tasks, false, true});
        EXPECT_EQ(junit.find("<failure type=\"would-change\"") != std::string::npos, changesFail) << junit;
        // When changes do not fail, the same news moves to the output of the case, with its line
        // end written as &#10;.
        EXPECT_EQ(
            junit.find("<system-out>would change: C/Conf1/R/ResA/ResA.SET&#10;</system-out>") != std::string::npos,
            !changesFail)
            << junit;
        EXPECT_NE(junit.find(changesFail ? "<testsuites name=\"qent run\" tests=\"7\" failures=\"1\""
                                         : "<testsuites name=\"qent run\" tests=\"7\" failures=\"0\""),
                  std::string::npos)
            << junit;
    }
}

// ---- The HTML page ----------------------------------------------------------------------------

// The page of a run's places and entries.
std::string HtmlOf(const Recorder& run, const RunSummary& summary) {
    std::ostringstream out;
    const std::unique_ptr<Report> report =
        MakeReport(ReportFormat::kHtml, {out, false, 0, 0, "file:///P/", "nodes.txt"});
    // Tells the caller that this report needs the names of the places it is given, which the tree
    // is built from.
    EXPECT_TRUE(report->NeedsPlaceNames());
    report->Start();
    // The places come before the entries; nothing reaches the stream until Finish, so the page is
    // read after it.
    for (const Place& place : run.places) report->Reach(place);
    for (const Entry& entry : run.entries) report->Add(entry);
    report->Finish(summary);
    return out.str();
}

// The <details> element whose summary names `kind` `name` (escaped), with all it holds; empty when
// the page has none.
std::string NodeBlock(const std::string& page, const std::string& kind, const std::string& name) {
    // Compares with the raw markup, so a name has to be passed as the page spells it. To tell
    // apart two nodes of the same name, pass the block of the parent as `page`.
    const size_t heading =
        page.find("<summary><span class=\"kind\">" + kind + "</span> <span class=\"name\">" + name + "</span>");
    if (heading == std::string::npos) return std::string();
    // The nearest opening tag before the heading is the node's own, since the summary is inside
    // it.
    const size_t start = page.rfind("<details", heading);
    // Counts the open elements to find the matching end. For a node with one child the depth goes
    // 1, 2, 1, 0, and the text up to that last closing tag is returned.
    size_t depth = 0;
    for (size_t at = start; at != std::string::npos;) {
        const size_t open = page.find("<details", at);
        const size_t close = page.find("</details>", at);
        if (close == std::string::npos) break;
        // When no opening tag is left, `open` is npos, which is greater than any position, so the
        // closing branch is taken.
        if (open < close) {
            ++depth;
            at = open + 1;
            continue;
        }
        // The closing tag has 10 characters, so close + 10 is the position just after it.
        if (--depth == 0) return page.substr(start, close + 10 - start);
        at = close + 1;
    }
    return std::string();
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    // Moves on by one character, so overlapping matches count as well.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// A page that runs nothing and loads nothing: the policy, no script, no event attribute, no URL.
void ExpectInert(const std::string& page) {
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                        "'unsafe-inline'\">"),
              std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // Searches the plain text of the page, not its tags. A project name with a piece like "
    // onerror=" would match even when escaped, so this check suits pages whose names hold nothing
    // of the kind.
    EXPECT_FALSE(std::regex_search(page, std::regex(" on[a-z]+=")));
    // Also fails if a name or message of the project contains "http".
    EXPECT_EQ(Occurrences(page, "http"), 1u) << "http-equiv alone";
    // Covers addresses without a scheme and the root address given to the report, which must not
    // show up in the page.
    EXPECT_EQ(page.find("//"), std::string::npos);
    // Every link leads to a place in the page.
    const std::regex link("href=\"([^\"]*)\"");
    for (auto at = std::sregex_iterator(page.begin(), page.end(), link); at != std::sregex_iterator(); ++at) {
        const std::string target = (*at)[1];
        // Ends this helper only; the calling test goes on. An empty target fails here too, before
        // substr(1) is taken of it.
        ASSERT_EQ(target.substr(0, 1), "#") << target;
        EXPECT_NE(page.find("id=\"" + target.substr(1) + "\""), std::string::npos) << target;
    }
}

TEST_F(RunReports, HtmlShowsTheProjectAsATreeWithEachFindingAtItsLine) {
    // A check, as `qent run --check --diff` makes it.
    Recorder run(project_, true);
    // Uses the dry run, so Run cannot be called; outcome_ is set here by hand in its place.
    outcome_ = engine::Run({ini_, nodes_, project_}, engine::kEnglish, engine::WriteMode::kDryRun, run);
    // Conf1's and Conf2's ResA would be rewritten, while ResB is already at its defaults.
    ASSERT_EQ(outcome_.changes, 2u);
    const std::string page = HtmlOf(run, {3, 3, false, true, 5, 2, true});
    ExpectInert(page);
    for (const Entry& entry : run.entries) EXPECT_NE(page.find(HtmlEscaped(entry.text)), std::string::npos);

    // Each resource is looked up inside the block of its configuration, since a search of the
    // whole page for ResA would find the first one both times.
    const std::string conf1 = NodeBlock(page, "configuration", "Conf1");
    const std::string conf2 = NodeBlock(page, "configuration", "Conf2");
    const std::string resA1 = NodeBlock(conf1, "resource", "ResA");
    const std::string resA2 = NodeBlock(conf2, "resource", "ResA");
    const std::string resB = NodeBlock(conf1, "resource", "ResB");
    ASSERT_FALSE(resA1.empty() || resA2.empty() || resB.empty()) << page;
    // Conf2's ResA holds its own missing target, though Conf1 has a ResA too.
    EXPECT_NE(resA2.find("href=\"#rule-io-target-missing\""), std::string::npos) << resA2;
    EXPECT_EQ(resA1.find("io-target-missing"), std::string::npos) << resA1;
    EXPECT_NE(resB.find("href=\"#rule-io-target-missing\""), std::string::npos) << resB;
    // Each task under its own resource, the clean one a line without a fold.
    const std::string slow = NodeBlock(resA1, "task", "Slow");
    EXPECT_NE(slow.find("href=\"#rule-task-interval-unit\""), std::string::npos) << slow;
    EXPECT_NE(slow.find("C/Conf1/R/ResA/Slow.set:4"), std::string::npos) << slow;
    EXPECT_NE(NodeBlock(resB, "task", "Gone").find("input-unreadable"), std::string::npos) << resB;
    // A plain paragraph, not a details element, so NodeBlock would not find this task.
    EXPECT_NE(resA1.find("<p class=\"line\"><span class=\"kind\">task</span> <span class=\"name\">Fast</span>"),
              std::string::npos)
        << resA1;
    // Both changes at their resources, each linked to its diff, whose lines keep their tabs.
    EXPECT_NE(resA1.find("href=\"#change-1\">C/Conf1/R/ResA/ResA.SET</a> would change"), std::string::npos) << resA1;
    EXPECT_NE(resA2.find("href=\"#change-2\">C/Conf2/R/ResA/ResA.SET</a> would change"), std::string::npos) << resA2;
    // The tab must come through as a tab and not as \x09, so that the diff shows the line as it is
    // in the file.
    EXPECT_NE(page.find("<span class=\"add\">+\tBOOL8_OPTION: YES</span>\n"), std::string::npos);
    // The counts, and each rule named explained from the catalog.
    EXPECT_NE(page.find("<a class=\"rule\" href=\"#rule-io-target-missing\">io-target-missing</a></td><td "
                        "class=\"n\">2</td>"),
              std::string::npos);
    // These are the five rules that the check gives findings for; one that did not occur has no
    // explanation, as the line after the loop shows.
    for (const char* rule :
         {"settings-forced", "io-target-missing", "task-interval-unit", "input-unreadable", "would-change"}) {
        const engine::RuleFacts facts = engine::FactsOf(*engine::RuleNamed(rule));
        EXPECT_NE(page.find("<dd>" + HtmlEscaped(facts.mend) + "</dd>"), std::string::npos) << rule;
    }
    EXPECT_EQ(page.find("id=\"rule-node-list-empty\""), std::string::npos);
    EXPECT_NE(page.find("<tr><th>task check</th><td class=\"n\">on</td></tr>"), std::string::npos);
    // The summary and the tree say that the task check was off.
    const std::string off = HtmlOf(run, {3, 3, true, true, 5, 2, true});
    EXPECT_NE(off.find("<tr><th>task check</th><td class=\"n\">off</td></tr>"), std::string::npos);
    EXPECT_NE(off.find("The task check is switched off"), std::string::npos);
}

TEST_F(RunReports, HtmlPutsTheFindingsOfNoLineInTheInputsPart) {
    ini_ = scratch_.File("none.ini");
    const Recorder run = Run();
    // The fourth value says that the run was not completed, which is what brings up the sentence
    // checked last.
    const std::string page = HtmlOf(run, {0, 0, false, false, 3});
    ExpectInert(page);
    // The apostrophe is written as the page escapes it, because NodeBlock compares markup.
    const std::string inputs = NodeBlock(page, "inputs", "the run&#39;s own inputs");
    EXPECT_NE(inputs.find("href=\"#rule-input-unreadable\""), std::string::npos) << page;
    EXPECT_NE(page.find("The run ended before its walk"), std::string::npos);
}

TEST_F(RunReports, HtmlEscapesEveryNameOfTheProject) {
    // Holds the characters with a meaning in markup, both kinds of quote, a control character and
    // the end of a CDATA section. It has no comma, since commas separate the fields of the node
    // list.
    const std::string resource = "R<b>&\"'\x01]]>";
    const std::string task = "T<img src=x onerror=y>\x7F";
    // No settings are written for these names, so the run has findings whose texts carry the names
    // into the page.
    WriteBytes(nodes_, "CONFIGURATION,1,C<i>\r\nRESOURCE,2," + resource + ",TypeA\r\nTASK,3," + task + ",x,TypeA\r\n");
    const Recorder run = Run();
    ASSERT_FALSE(run.entries.empty());
    const std::string page = HtmlOf(run, {1, 1, false, true, 1});
    // None of the pieces may appear unescaped anywhere, messages and paths included.
    for (const char* element : {"<b>", "<i>", "<img", "]]>"})
        EXPECT_EQ(page.find(element), std::string::npos) << element;
    const std::string configuration = NodeBlock(page, "configuration", "C&lt;i&gt;");
    // The control character is shown as the four characters \x01, and of ]]> only the last one
    // needs escaping.
    const std::string node = NodeBlock(configuration, "resource", "R&lt;b&gt;&amp;&quot;&#39;\\x01]]&gt;");
    ASSERT_FALSE(node.empty()) << page;
    EXPECT_NE(node.find("<span class=\"name\">T&lt;img src=x onerror=y&gt;\\x7F</span>"), std::string::npos) << node;
    // Searched for in the resource's block, not in the page, so each finding must also stand at
    // its place in the tree.
    for (const Entry& entry : run.entries) EXPECT_NE(node.find(HtmlEscaped(entry.text)), std::string::npos);
}

TEST(HtmlEscaped, EscapesMarkupShowsControlsAndReplacesWhatIsNotUtf8) {
    // A std::string with a given length, because one text holds a NUL that would end a plain
    // literal. Another literal is split before "cd", as those letters would be read as further
    // digits of \xAE.
    const struct {
        std::string text, html;
        bool keepTabs;
    } cases[] = {
        {"<a href=\"x\" title='y'>&amp;", "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;", false},
        {std::string("a\0b", 3), "a\\x00b", false},
        {"\x1b[31mred\r\n\t", "\\x1B[31mred\\x0D\\x0A\\x09", false},
        {"\tkept\x7F", "\tkept\\x7F", true},
        {"\xC2\x85\xC2\x9F\xC2\xA0", "\\x85\\x9F\xC2\xA0", false},  // C1 controls; the no-break space stays
        {"ab\xE2\x80\xAE"
         "cd\xE2\x81\xA6",
         "ab\\u202Ecd\\u2066", false},
        {"\xE3\x81\xAE\xF0\x9F\x94\xA7", "\xE3\x81\xAE\xF0\x9F\x94\xA7", false},  // Japanese and beyond the BMP
        {"x\xFFy\xC3", "x\xEF\xBF\xBDy\xEF\xBF\xBD", false},
    };
    // Escapes are in capitals here, \x1B, where PrintableText writes \x1b. Characters that change
    // the writing direction, such as U+202E, are shown by code since they could reorder the text
    // around them, and a byte that is no UTF-8 becomes U+FFFD.
    for (const auto& c : cases) EXPECT_EQ(HtmlEscaped(c.text, c.keepTabs), c.html) << c.text;
}

// ---- Line formats write each entry as it comes ------------------------------------------------

Entry ErrorEntry(const std::string& text) {
    // Sets no kind: a new Entry counts as an error, which the expected texts below depend on.
    Entry entry;
    entry.text = text;
    return entry;
}

TEST(Reports, LineFormatsWriteEachEntryAtOnceTheOthersAtTheEnd) {
    const struct {
        ReportFormat format;
        std::string afterFirst;  // what the report has written once the first entry came
    } cases[] = {
        {ReportFormat::kText, "error: one\n"},
        {ReportFormat::kJsonLines, "{\"severity\":\"error\",\"text\":\"one\"}\n"},
        {ReportFormat::kJson, ""},
        {ReportFormat::kSarif, ""},
        {ReportFormat::kJUnit, ""},
        {ReportFormat::kGitHub, "::error::one\n"},
        {ReportFormat::kGitLab, ""},
        {ReportFormat::kHtml, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        const std::unique_ptr<Report> report = MakeReport(c.format, {out, false, 0, 0, "file:///P/", ""});
        report->Start();
        report->Add(ErrorEntry("one"));
        // Read between the two entries: a line format must have written the first one by now, and
        // the others nothing at all.
        EXPECT_EQ(out.str(), c.afterFirst);
        report->Add(ErrorEntry("two"));
        report->Finish({});
        // After Finish each format holds the second entry, so those that wait lose nothing.
        EXPECT_NE(out.str().find("two"), std::string::npos);
    }
}

TEST(Reports, JsonLeavesOutTheFieldsThatDoNotApply) {
    std::ostringstream out;
    const std::unique_ptr<Report> report = MakeReport(ReportFormat::kJsonLines, {out, false, 0, 0, "", ""});
    Entry entry = ErrorEntry("late");
    entry.rule = "task-interval-unit";
    entry.task = "Slow";
    entry.file = "C/P/R/A/Slow.set";
    entry.line = 4;
    report->Add(entry);
    // The summary gives resources, tasks, the state of the task check and completion; the single
    // error in the output is counted by the report from the entry it was given.
    report->Finish({2, 1, false, true});
    // The configuration and resource were left empty and do not appear. The order of the fields is
    // part of what is compared.
    EXPECT_EQ(out.str(),
              "{\"severity\":\"error\",\"rule\":\"task-interval-unit\",\"text\":\"late\",\"task\":\"Slow\","
              "\"file\":\"C/P/R/A/Slow.set\",\"line\":4}\n"
              "{\"summary\":{\"resources\":2,\"tasks\":1,\"errors\":1,\"warnings\":0,\"changes\":0,"
              "\"taskCheckOff\":false,\"completed\":true}}\n");
}

TEST(Reports, TheTextSummarySaysWhenTheTaskCheckWasOff) {
    for (const bool off : {false, true}) {
        std::ostringstream out;
        const std::unique_ptr<Report> report = MakeReport(ReportFormat::kText, {out, false, 0, 0, "", ""});
        report->Finish({1, 2, off, true});
        // Checks singular and plural in one line: 1 resource, but 2 tasks and 0 errors. The task
        // check is mentioned only when it was off.
        EXPECT_EQ(out.str(), std::string("summary: 1 resource, 2 tasks, 0 errors, 0 warnings, 0 files changed, ") +
                                 (off ? "task check off, " : "") + "0.00 s\n");
    }
}

TEST(Reports, GitLabIssuesHaveATypeCategoriesAndADescriptionOfOneLine) {
    // In the first text a CR LF pair, a lone LF and a lone CR each become one space, so the pair
    // must not give two.
    const struct {
        EntryKind kind;
        std::string rule, text, description, category;
    } cases[] = {
        {EntryKind::kError, "task-interval-unit", "late\r\nby 5 ms\nor\rso", "late by 5 ms or so", "Bug Risk"},
        {EntryKind::kError, "io-target-missing", "no target", "no target", "Bug Risk"},
        {EntryKind::kProgress, "settings-forced", "forced", "forced", "Compatibility"},
        {EntryKind::kWarning, "name-unreadable", "a name", "a name", "Compatibility"},
        {EntryKind::kError, "out-of-memory", "short", "short", "Performance"},
        {EntryKind::kWouldChange, engine::RuleId(engine::Rule::kWouldChange), "C/A.SET", "would change: C/A.SET",
         "Style"},
    };
    std::ostringstream out;
    const std::unique_ptr<Report> report = MakeReport(ReportFormat::kGitLab, {out, false, 0, 0, "", "nodes.txt"});
    for (const auto& c : cases) {
        Entry entry = ErrorEntry(c.text);
        entry.kind = c.kind;
        entry.rule = c.rule;
        // A would-change entry has the path both as its text and as its file; the words "would
        // change: " in the description are added by the report.
        if (c.kind == EntryKind::kWouldChange) entry.file = c.text;
        report->Add(entry);
    }
    report->Finish({});
    const nlohmann::json issues = nlohmann::json::parse(out.str());
    // Progress and warnings become issues too, so there is one for each case, and the loop can
    // index them safely.
    ASSERT_EQ(issues.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].rule);
        EXPECT_EQ(issues[k].at("type"), "issue");
        EXPECT_EQ(issues[k].at("description"), cases[k].description);
        EXPECT_EQ(issues[k].at("categories"), nlohmann::json::array({cases[k].category}));
    }
}

TEST(Reports, TextOnATerminalShowsWhereTheRunIsBelowTheEntries) {
    std::ostringstream out;
    // The true makes the stream a terminal, and 3 and 2 are the totals shown in the first status
    // line.
    const std::unique_ptr<Report> report = MakeReport(ReportFormat::kText, {out, true, 3, 2, "", ""});
    report->Start();
    report->Reach({"C", "ResA", "", 0});
    report->Reach({"C", "ResB", "", 1});
    report->Add(ErrorEntry("at ResB"));
    report->Reach({"C", "ResC", "", 2});
    report->Reach({"C", "ResA", "Task1", 0});
    report->Reach({"C", "ResA", "Task2", 1});
    report->Add(ErrorEntry("at Task2"));
    report->Finish({3, 2, false, true});
    // A carriage return goes back to the start of the line, and the escape sequence clears it to
    // its end.
    const std::string erase = "\r\x1b[K";
    // Drawn at most ten times a second: within one instant the start's status line alone.
    EXPECT_EQ(out.str(), "qent: running over 3 resources and 2 tasks" + erase + "error: at ResB\n" +
                             "error: at Task2\n" +
                             "summary: 3 resources, 2 tasks, 2 errors, 0 warnings, 0 files changed, 0.00 s\n");
}

// However fast the lines and entries come, the status line is drawn no more than ten times a
// second of the time they took, and the start's once.
TEST(Reports, TextOnATerminalRedrawsTheStatusAtMostTenTimesASecond) {
    std::ostringstream out;
    const size_t lines = 200000;
    const std::unique_ptr<Report> report = MakeReport(ReportFormat::kText, {out, true, lines, 0, "", ""});
    const auto started = std::chrono::steady_clock::now();
    report->Start();
    for (size_t k = 0; k < lines; ++k) {
        report->Reach({"C", "R", "", k});
        // Mixes in 2000 entries, because writing one removes the status line and could be a reason
        // to draw it again.
        if (k % 100 == 0) report->Add(ErrorEntry("at " + std::to_string(k)));
    }
    // Whole tenths of a second, rounded down, measured from before Start so that the first drawing
    // falls within the time.
    const auto tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() / 100;
    const std::string text = out.str();
    size_t drawn = 0;
    for (size_t at = text.find("qent: "); at != std::string::npos; at = text.find("qent: ", at + 1)) ++drawn;
    EXPECT_GE(drawn, 1u);
    // The 2 allows for the first drawing and for the tenth that rounding cut off. In 250 ms,
    // drawings at 0, 100 and 200 ms make 3, and the limit is 2 + 2 = 4.
    EXPECT_LE(drawn, static_cast<size_t>(tenths) + 2) << "in " << tenths << " tenths of a second";
}

TEST(FileUri, PercentEncodesAndKeepsTheDrive) {
    // The percent sign has to be encoded as well, or a name that holds one would decode to
    // something else.
    EXPECT_EQ(FileUri("/tmp/a b/#1%.SET"), "file:///tmp/a%20b/%231%25.SET");
    // A path with a drive does not begin with a slash, so a third one is added before it, and the
    // colon stays as it is.
    EXPECT_EQ(FileUri("Z:\\Proj\\C"), "file:///Z:/Proj/C");
    // Encoded byte by byte: one character of three UTF-8 bytes gives three escapes.
    EXPECT_EQ(FileUri("/\xE3\x81\xAE"), "file:///%E3%81%AE");
}

TEST(FileNames, NameFilesFromTheRootWithSlashesAndOthersWhole) {
    // Relative paths are taken from the current folder, so the expected names of files outside the
    // root are built from it.
    const std::string here = Slashed(std::filesystem::current_path().generic_u8string());
    // RQ begins with the letters of the root R but is another folder, so whole path parts have to
    // be compared. The root itself does not count as under the root, and an empty root stands for
    // the current folder.
    const struct {
        const char* root;
        std::string path;
        std::string file;
        bool underRoot;
    } cases[] = {
        {"R", "R\\C\\A\\R\\B\\B.SET", "C/A/R/B/B.SET", true},
        {"R\\", "R\\C\\x.set", "C/x.set", true},
        {"R", "R/C\\x\\..\\y.set", "C/y.set", true},
        {"", "P\\C\\x.set", "P/C/x.set", true},
        {"R", "RQ\\C\\x.set", here + "/RQ/C/x.set", false},
        {"R", "R", here + "/R", false},
        {"R\\S", "R\\Plant.ini", here + "/R/Plant.ini", false},
        {"R", here + "/R//C/./x.set", "C/x.set", true},
        {"R", here + "\\R\\C\\x.set", "C/x.set", true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the check fails if Named does not set it.
        bool underRoot = !c.underRoot;
        EXPECT_EQ(FileNames(c.root, "P").Named(c.path, underRoot), c.file) << c.root << " " << c.path;
        EXPECT_EQ(underRoot, c.underRoot) << c.root << " " << c.path;
    }
    // A diff names the files from the project folder, wherever the root is.
    EXPECT_EQ(FileNames("", "P").FromProject("P\\C\\x.set"), "C/x.set");
    // A file outside the project folder has no name from there, and the result is empty rather
    // than a path with "..".
    EXPECT_EQ(FileNames("", "P\\C").FromProject("P\\x.set"), std::nullopt);
}

}  // namespace
}  // namespace qent::cli
