/*
 * Runs the engine over small projects built in a scratch folder and checks what it tells, plans
 * and writes. A run's findings, places and file changes are gathered by a sink, copied into a
 * plain record and turned into text lines in which the project folder is replaced by a mark, so
 * that runs on different copies compare. The central comparison sets a dry run beside a real run
 * on a copy and beside the messages that the hook sends to the host. Later tests cover unwritable
 * settings files, unreadable names, the survey and the setup. The fixture must lay down the tool
 * folder and its InstallPath before a run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "case_name.h"
#include "engine.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "run/name_text.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "unusual_inputs.h"
#include "write_protected_folder.h"

namespace qent {
namespace {

using engine::Finding;
using engine::Rule;
using engine::Severity;
using engine::WriteFailure;
using engine::WriteMode;
using test::MakeFolder;
using test::ReadBytes;
using test::ScratchDir;
using test::ScratchStore;
using test::WriteBytes;

// Keeps what a run tells, the would-change findings of a dry run apart from the others, so that a
// dry run's findings compare with a real run's.
class RecordingSink final : public engine::FindingSink {
public:
    void Take(const Finding& finding) override {
        (finding.rule == Rule::kWouldChange ? wouldChange : findings).push_back(finding);
    }
    // Places are kept in the order told; the tests compare that order too, not just the set of
    // places.
    void Reached(const engine::Place& place) override { places.push_back(place); }
    void Changed(const engine::FileChange& change) override { changes.push_back(change); }
    bool WantsChanges() const override { return true; }
    // The bytes are asked for because ChangeLines and the real-run check dereference `after`,
    // which must therefore be filled in.
    bool WantsChangeBytes() const override { return true; }

    std::vector<Finding> findings, wouldChange;
    std::vector<engine::Place> places;
    std::vector<engine::FileChange> changes;
};

// The sink's contents together with the run's outcome, copied out so that they outlive the sink,
// which is local to RunOn.
struct Ran {
    engine::RunOutcome outcome;
    std::vector<Finding> findings, wouldChange;
    std::vector<engine::Place> places;
    std::vector<engine::FileChange> changes;
};

// `text` with the folder `root` named "<root>" wherever it stands, so that two copies of a project
// compare.
std::string Rooted(std::string text, const std::string& root) {
    // The search goes on 6 characters further, the length of "<root>", so the text just put in is
    // not searched again. `root` must not be empty: an empty one is found at every position, the
    // end included, and the loop would insert marks without end.
    for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at + 6))
        text.replace(at, root.size(), "<root>");
    return text;
}

// An absent index becomes "-", which keeps a finding that concerns no task apart from one that
// concerns task 0.
std::string Index(const std::optional<size_t>& index) {
    return index ? std::to_string(*index) : "-";
}

// A finding as one line. A settings file that is not written is an error of a real run and a
// warning of a dry run; the line leaves that difference out.
std::string Line(const Finding& f, const std::string& root) {
    // The names are looked up by the enumerator's number, so their order must follow that of
    // Severity: progress 0, warning 1, error 2. A severity added to the enum needs its name here,
    // or the lookup runs past the array.
    const char* const severities[] = {"progress", "warning", "error"};
    std::string line = f.rule == Rule::kSettingsNotWritten ? "not-written" : severities[static_cast<int>(f.severity)];
    // A finished line reads, for example, "error task-interval-unit host [Conf1|ResA|TaskA1|0|0]
    // <root>\C\Conf1\R\ResA\TaskA1.set:3 " and then the message. The two numbers in brackets are
    // the resource's and the task's index; the one after the colon is the line in the file, 0
    // where the finding points at no line.
    line += std::string(" ") + engine::RuleId(f.rule) + (f.toHost ? " host" : " own") + " [" + f.configuration + "|" +
            f.resource + "|" + f.task + "|" + Index(f.resourceIndex) + "|" + Index(f.taskIndex) + "] " + f.file + ":" +
            std::to_string(f.line) + " " + f.text;
    // The replacement comes last because the folder can stand in the message as well as in the
    // file's path.
    return Rooted(line, root);
}

// With `withNotWritten` false the settings-not-written findings are dropped, for comparing a run
// on a write-protected tree with one on a writable copy, where the files can be written.
std::vector<std::string> Lines(const std::vector<Finding>& findings, const std::string& root,
                               bool withNotWritten = true) {
    std::vector<std::string> lines;
    for (const Finding& finding : findings)
        if (withNotWritten || finding.rule != Rule::kSettingsNotWritten) lines.push_back(Line(finding, root));
    return lines;
}

std::vector<std::string> ChangeLines(const std::vector<engine::FileChange>& changes, const std::string& root) {
    std::vector<std::string> lines;
    lines.reserve(changes.size());
    for (const engine::FileChange& change : changes)
        lines.push_back(Rooted(change.path, root) + (change.inPlace ? " in place" : "") +
                        "\nbefore: " + change.before.value_or("<none>") + "\nafter: " + *change.after);
    return lines;
}

// What the host hears of a run, as the hook recorder writes it: the engine's findings for the host.
std::vector<std::string> HostLines(const std::vector<Finding>& findings, const std::string& root) {
    // Only findings meant for the host are taken. Whatever is not progress gets the prefix "error:
    // ", so a warning marked for the host would show up here as an error.
    std::vector<std::string> lines;
    for (const Finding& finding : findings)
        if (finding.toHost)
            lines.push_back(
                Rooted((finding.severity == Severity::kProgress ? "progress: " : "error: ") + finding.text, root));
    return lines;
}

// These settings have no IO_TARGET line, so a run on them also reports io-target-missing; the
// settings below have one and do not.
const std::string kSettings = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tCYCLE_TIME: 50\r\nEND_RESOURCE\r\n";
const std::string kSettingsWithTarget = "RESOURCE\n\tIO_TARGET: Rack1\nEND_RESOURCE\n";
const std::string kTypeA = "[PROCTYPES]\r\nType1=TypeA\r\n";

// Writes a file of `project`, making its folders first.
void Put(const std::string& project, const std::string& relative, const std::string& bytes) {
    // For "C\Conf1\R\ResA\ResA.SET" the folder part is "C\Conf1\R\ResA". A name without a
    // backslash, such as "Plant.ini", lies in the project folder itself, which is then the folder
    // made.
    const size_t folderEnd = relative.rfind('\\');
    MakeFolder(folderEnd == std::string::npos ? project : test::Join(project, relative.substr(0, folderEnd)));
    WriteBytes(test::Join(project, relative), bytes);
}

// Gives each test its own scratch folder, settings store and tool folder. The members are
// initialised in the order declared, so `dir_` must stay first: the store and the three paths are
// made from it. `original_` and `copy_` are only paths at first; a test makes the projects there
// itself.
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorded messages are not held by the fixture, so what an earlier test left there is
        // cleared first.
        test::ClearMessages();
        test::CopyTree(QENT_EXAMPLES "/tool", tool_);
        // The stored path ends in a backslash; the setup test expects the revision file's path to
        // follow it with no second separator.
        store_.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool_ + "\\");
    }

    // The paths are joined with a backslash on every platform, and the findings repeat them in
    // that form. A project made for these tests must name its files Plant.ini and nodes.txt.
    static engine::RunInputs InputsOf(const std::string& project) {
        return engine::RunInputs{project + "\\Plant.ini", project + "\\nodes.txt", project};
    }

    // Each run gets a new sink, so two runs in one test never mix their findings.
    static Ran RunOn(const std::string& project, WriteMode mode) {
        RecordingSink sink;
        Ran ran;
        ran.outcome = engine::Run(InputsOf(project), engine::kEnglish, mode, sink);
        ran.findings = sink.findings;
        ran.wouldChange = sink.wouldChange;
        ran.places = sink.places;
        ran.changes = sink.changes;
        return ran;
    }

    // The messages that the hook sends for the project, as the host receives them.
    static std::vector<std::string> HookLines(const std::string& project) {
        // Cleared on every call, so the lines returned are those of this one run of the hook.
        test::ClearMessages();
        const engine::RunInputs inputs = InputsOf(project);
        // Each path stands in quotation marks within one argument string, which is widened because
        // the hook takes wide characters.
        const std::basic_string<QentWideChar> arguments = test::Widen(
            "INIFILE=\"" + inputs.iniFile + "\" NODES=\"" + inputs.nodesFile + "\" PROJECT=\"" + project + "\"");
        QentHandleResource(arguments.c_str(), engine::kEnglish, &test::RecordProgress, &test::RecordError);
        return test::RecordedLines();
    }

    ScratchDir dir_;
    ScratchStore store_{dir_.Path()};
    const std::string tool_ = dir_.File("Tool");
    const std::string original_ = dir_.File("Original");
    const std::string copy_ = dir_.File("Copy");
};

// ---- Projects ---------------------------------------------------------------------------------

void ExampleProject(const std::string& project) {
    test::CopyTree(QENT_EXAMPLES "/project", project);
}

// Two configurations with a resource and a task of the same names: Conf1's resource has no target
// and its task breaks the unit on line 3; Conf2's has a target and its task breaks it on line 2.
void RepeatedNames(const std::string& project) {
    // Since both configurations use the same names, only the configuration, the indexes and the
    // paths tell their findings apart; an engine that looked a resource up by name alone would mix
    // them.
    Put(project, "Plant.ini", kTypeA);
    Put(project, "nodes.txt",
        "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\n"
        "CONFIGURATION,1,Conf2\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\n");
    Put(project, "C\\Conf1\\R\\ResA\\ResA.SET", kSettings);
    Put(project, "C\\Conf2\\R\\ResA\\ResA.SET", kSettingsWithTarget);
    // The unit of TypeA is 10 ms, and 15 leaves a remainder of 5. In Conf2 the interval is 5,
    // which leaves 5 too, but there is no PRIORITY line, so the finding points one line higher.
    Put(project, "C\\Conf1\\R\\ResA\\TaskA1.set", "TYPE := CYCLIC;\r\nPRIORITY := 1;\r\nINTERVAL := T#15ms;\r\n");
    Put(project, "C\\Conf2\\R\\ResA\\TaskA1.set", "TYPE := CYCLIC;\r\nINTERVAL := T#5ms;\r\n");
}

// A listed resource whose settings file is missing, beside one whose file is there; a resource
// whose folder is missing gets no revision copy.
void MissingSettings(const std::string& project) {
    Put(project, "Plant.ini", "[PROCTYPES]\r\nType1=TypeA\r\nType2=TypeB\r\n");
    // Gone is listed with a selected type but gets no folder below, while ResA gets a folder
    // without a settings file: two different ways for the settings to be missing.
    Put(project, "nodes.txt",
        "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\nRESOURCE,2,ResB,TypeB\r\n"
        "RESOURCE,2,Gone,TypeB\r\n");
    MakeFolder(test::Join(project, "C\\Conf1\\R\\ResA"));
    // 20 is a multiple of 10, so this task adds no interval finding to those about missing files.
    Put(project, "C\\Conf1\\R\\ResA\\TaskA1.set", "TYPE := CYCLIC;\r\nINTERVAL := T#20ms;\r\n");
    Put(project, "C\\Conf1\\R\\ResB\\ResB.SET", kSettingsWithTarget);
    // With a revision file already in place, a copy over it has old bytes to show as `before`;
    // ResA's folder has no such file.
    Put(project, "C\\Conf1\\R\\ResB\\RevNo_QV.txt", "an older revision file");
}

// A type listed twice: the second rewrite and the target checks read what the first rewrite made
// of the file, which has lost its target (its line names a key, CSV, and becomes that setting).
void TypeListedTwice(const std::string& project) {
    // Two keys name the same type, so ResA matches twice although the node list has it once.
    Put(project, "Plant.ini", "[PROCTYPES]\r\nType1=TypeA\r\nType2=TypeA\r\n");
    Put(project, "nodes.txt", "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\n");
    // The last line ends without a line feed, so the rewrite also meets a file that stops in the
    // middle of a line.
    Put(project, "C\\Conf1\\R\\ResA\\ResA.SET", "RESOURCE\n\tIO_TARGET: RackCSV\nEND_RESOURCE");
}

// `make` fills the folder it is given and must leave a Plant.ini and a nodes.txt there, the names
// that InputsOf uses.
struct ProjectCase {
    const char* name;
    std::function<void(const std::string&)> make;
};

// EngineRun is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EngineDryRun : public EngineRun, public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(EngineDryRun, FindsAndPlansWhatARealRunOnACopyDoesAndWritesNothing) {
    // The copy is taken before either run, so both start from the same bytes.
    GetParam().make(original_);
    test::CopyTree(original_, copy_);
    // Holds the tree's contents and not only its names, so a file rewritten with other bytes shows
    // up as well as one added or removed.
    const std::map<std::string, std::string> before = test::TreeContents(original_);

    const Ran dry = RunOn(original_, WriteMode::kDryRun);
    EXPECT_EQ(test::TreeContents(original_), before) << "a dry run writes nothing";
    const Ran real = RunOn(copy_, WriteMode::kReal);

    // Two empty lists would compare equal, so the real run must have found something, and further
    // down changed something, for the comparisons to mean anything.
    EXPECT_FALSE(real.findings.empty());
    EXPECT_EQ(Lines(dry.findings, original_), Lines(real.findings, copy_));
    EXPECT_FALSE(real.changes.empty());
    EXPECT_EQ(ChangeLines(dry.changes, original_), ChangeLines(real.changes, copy_));
    // The file is read after the whole run, so a file changed twice passes only if each change
    // told ends in the bytes that finally stand there.
    for (const engine::FileChange& change : real.changes)
        EXPECT_EQ(ReadBytes(change.path), *change.after) << change.path;

    // The host hears exactly the engine's findings for it, in their order.
    const std::string hooked = dir_.File("Hooked");
    // The hook gets a third copy that starts from the same bytes as the real run did; `copy_`
    // already holds that run's changes. The dry run has left `original_` as it was, so it can
    // still be copied here.
    test::CopyTree(original_, hooked);
    std::vector<std::string> heard = HookLines(hooked);
    for (std::string& line : heard) line = Rooted(line, hooked);
    EXPECT_EQ(heard, HostLines(real.findings, copy_));
}

INSTANTIATE_TEST_SUITE_P(Projects, EngineDryRun,
                         ::testing::Values(ProjectCase{"Example", ExampleProject},
                                           ProjectCase{"RepeatedNames", RepeatedNames},
                                           ProjectCase{"MissingSettings", MissingSettings},
                                           ProjectCase{"TypeListedTwice", TypeListedTwice}),
                         test::CaseName());

// As a plain user: the tree's files and folders are write-protected.
TEST_F(EngineRun, DryRunOnAReadOnlyTreeWritesAndMakesNothingAndFindsWhatARealRunOnAWritableCopyDoes) {
    ExampleProject(original_);
    // Copied before the protection is set, so the copy stays writable for the real run.
    test::CopyTree(original_, copy_);
    test::MakeTreeReadOnly(original_);
    const std::map<std::string, std::string> before = test::TreeContents(original_);
    const std::string temporary = dir_.File("tmp");
    MakeFolder(temporary);

    // Declared outside the block because the findings are needed after the environment variables
    // have their former values back.
    Ran dry;
    {
        // Temporary files are usually placed by TMPDIR on POSIX systems and by TMP or TEMP on
        // Windows. All three point at an empty folder, so a file or folder left there by the run
        // would be seen.
        const test::ScopedEnvironmentVariable tmpdir("TMPDIR", temporary);
        const test::ScopedEnvironmentVariable tmp("TMP", temporary);
        const test::ScopedEnvironmentVariable temp("TEMP", temporary);
        dry = RunOn(original_, WriteMode::kDryRun);
    }
    EXPECT_EQ(test::TreeContents(original_), before);
    EXPECT_TRUE(test::NamesIn(temporary).empty()) << "no temporary file or folder";
    const Ran real = RunOn(copy_, WriteMode::kReal);

    // The two runs differ by design in the settings-not-written findings: the real run's copy can
    // be written. Those of the dry run are checked on their own below.
    EXPECT_EQ(Lines(dry.findings, original_, false), Lines(real.findings, copy_, false));
    EXPECT_EQ(ChangeLines(dry.changes, original_), ChangeLines(real.changes, copy_));
    // The two listed resources' settings files could not be written.
    std::vector<std::string> notWritten;
    // The order is checked too: Press comes before Oven. The example's third resource, Logger, is
    // not selected and must not appear.
    for (const Finding& finding : dry.findings) {
        if (finding.rule != Rule::kSettingsNotWritten) continue;
        EXPECT_EQ(finding.severity, Severity::kWarning);
        EXPECT_EQ(finding.failure, WriteFailure::kReadOnly);
        notWritten.push_back(Rooted(finding.file, original_));
    }
    EXPECT_EQ(notWritten, (std::vector<std::string>{"<root>\\C\\Plant\\R\\Press\\Press.SET",
                                                    "<root>\\C\\Plant\\R\\Oven\\Oven.SET"}));
}

// ---- What a finding concerns ------------------------------------------------------------------

TEST_F(EngineRun, FindingsNameTheirConfigurationResourceTaskFileAndLine) {
    RepeatedNames(original_);
    const Ran ran = RunOn(original_, WriteMode::kReal);
    const std::string forced = "---------- Resource setting has been set to default ResA ----------";
    const std::string interval =
        "The task interval of the processor type 'TypeA', please specifies in 10ms. (ResA TaskA1)";
    const std::string missing =
        "There is no target setting. Set the target definition using Target Setting Dialog. (ResA)";
    const std::string conf1 = "<root>\\C\\Conf1\\R\\ResA\\";
    const std::string conf2 = "<root>\\C\\Conf2\\R\\ResA\\";
    // The findings on resources come first, for both configurations, and those on tasks follow.
    // Conf2 has no io-target-missing because its settings name Rack1. The indexes run on through
    // the whole node list, so ResA of Conf2 is resource 1 and its TaskA1 is task 1.
    EXPECT_EQ(Lines(ran.findings, original_),
              (std::vector<std::string>{
                  "progress settings-forced host [Conf1|ResA||0|-] " + conf1 + "ResA.SET:0 " + forced,
                  "error io-target-missing host [Conf1|ResA||0|-] " + conf1 + "ResA.SET:0 " + missing,
                  "progress settings-forced host [Conf2|ResA||1|-] " + conf2 + "ResA.SET:0 " + forced,
                  "error task-interval-unit host [Conf1|ResA|TaskA1|0|0] " + conf1 + "TaskA1.set:3 " + interval,
                  "error task-interval-unit host [Conf2|ResA|TaskA1|1|1] " + conf2 + "TaskA1.set:2 " + interval}));
    // The last field is the resource's index where the task is empty and the task's index
    // otherwise, so 0 and 1 each come twice.
    std::vector<std::string> places;
    for (const engine::Place& place : ran.places)
        places.push_back(place.configuration + "|" + place.resource + "|" + place.task + "|" +
                         std::to_string(place.index));
    EXPECT_EQ(places, (std::vector<std::string>{"Conf1|ResA||0", "Conf2|ResA||1", "Conf1|ResA|TaskA1|0",
                                                "Conf2|ResA|TaskA1|1"}));
    EXPECT_EQ(ran.outcome.resources, 2u);
    EXPECT_EQ(ran.outcome.selectedResources, 2u);
    EXPECT_EQ(ran.outcome.tasks, 2u);
    EXPECT_FALSE(ran.outcome.taskCheckOff);
}

TEST_F(EngineRun, TheIntervalLineCountsLineFeedsNotTheReadsOfALongLine) {
    Put(original_, "Plant.ini", kTypeA);
    // The resource is of TypeB, which Plant.ini does not list, so its missing settings file adds
    // no finding and the interval's is the only one.
    Put(original_, "nodes.txt", "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeB\r\nTASK,3,TaskA1,x,TypeA\r\n");
    Put(original_, "C\\Conf1\\R\\ResA\\TaskA1.set",
        "TYPE := CYCLIC;\r\n" + std::string(5000, ';') + "\r\n\r\nINTERVAL := T#15ms;\r\n");
    const Ran ran = RunOn(original_, WriteMode::kReal);
    ASSERT_EQ(ran.findings.size(), 1u);
    EXPECT_EQ(ran.findings[0].rule, Rule::kTaskIntervalUnit);
    EXPECT_EQ(ran.findings[0].line, 4);
}

TEST_F(EngineRun, AnInputThatCannotBeReadIsNamedWithoutAResourceOrTask) {
    // The INI file is there and lists a type, so the run gets past it and fails on the missing
    // node list.
    Put(original_, "Plant.ini", kTypeA);
    const Ran ran = RunOn(original_, WriteMode::kDryRun);
    EXPECT_EQ(Lines(ran.findings, original_),
              std::vector<std::string>{"error input-unreadable host [|||-|-] <root>\\nodes.txt:0 FileOpenError "
                                       "(<root>\\nodes.txt)"});
    EXPECT_EQ(ran.outcome.unreadableInput, engine::RunInput::kNodeList);
    EXPECT_FALSE(ran.outcome.throughProject);
}

// The host hears one message for both; the outcome tells a file that is not there from one that
// is read and lists no processor type, which is the project's own fault.
TEST_F(EngineRun, AnIniFileWithoutProcessorTypesIsReadNotUnreadable) {
    // The node list is there from the start, so only the INI file differs between the two runs.
    Put(original_, "nodes.txt", "CONFIGURATION,1,Conf1\r\n");
    const Ran missing = RunOn(original_, WriteMode::kDryRun);
    EXPECT_EQ(missing.outcome.unreadableInput, engine::RunInput::kIniFile);
    EXPECT_FALSE(missing.outcome.throughProject);

    Put(original_, "Plant.ini", "[OTHER]\r\nType1=TypeA\r\n");
    const Ran without = RunOn(original_, WriteMode::kDryRun);
    // The findings are the same line for line; only `unreadableInput` tells the two cases apart.
    EXPECT_EQ(Lines(without.findings, original_), Lines(missing.findings, original_));
    EXPECT_EQ(without.outcome.unreadableInput, engine::RunInput::kNone);
    EXPECT_FALSE(without.outcome.throughProject);
}

// ---- What only qent hears ---------------------------------------------------------------------

TEST_F(EngineRun, ANodeListWithoutResourcesIsAWarningThatTheHostNeverHears) {
    Put(original_, "Plant.ini", kTypeA);
    Put(original_, "nodes.txt", "CONFIGURATION,1,Conf1\r\n");
    // Both runs may use the same folder: with no resource listed there is nothing for the real run
    // to rewrite.
    for (const WriteMode mode : {WriteMode::kReal, WriteMode::kDryRun}) {
        const Ran ran = RunOn(original_, mode);
        EXPECT_EQ(Lines(ran.findings, original_),
                  std::vector<std::string>{"warning node-list-empty own [|||-|-] <root>\\nodes.txt:0 The node list "
                                           "names no resource (<root>\\nodes.txt)"});
    }
    EXPECT_TRUE(HookLines(original_).empty());
}

// A project of one listed resource, ResA in Conf1, whose settings file `make` provides.
class SettingsNotWritten : public EngineRun {
protected:
    // A derived SetUp replaces the base's, so the base's is called first to lay down the tool
    // folder and the store. The resource's folder is made but left empty, which is already the
    // case of a missing settings file.
    void SetUp() override {
        EngineRun::SetUp();
        Put(original_, "Plant.ini", kTypeA);
        Put(original_, "nodes.txt", "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\n");
        MakeFolder(test::Join(original_, "C\\Conf1\\R\\ResA"));
    }
    // The file as the run names it, and as the test reaches it.
    std::string Settings() const { return original_ + "\\C\\Conf1\\R\\ResA\\ResA.SET"; }
    std::string SettingsFile() const { return test::Join(original_, "C\\Conf1\\R\\ResA\\ResA.SET"); }

    // The one settings-not-written finding of a run in `mode`, checked for what it concerns.
    Finding NotWritten(WriteMode mode) const {
        // Every call makes a complete run, and in real mode that run may write; a test that calls
        // this twice relies on the file being unwritable both times.
        const Ran ran = RunOn(original_, mode);
        std::vector<Finding> found;
        for (const Finding& finding : ran.findings)
            if (finding.rule == Rule::kSettingsNotWritten) found.push_back(finding);
        EXPECT_EQ(found.size(), 1u);
        // EXPECT_EQ does not stop the function, and ASSERT cannot be used where a value is
        // returned, so an empty list leaves here before found[0] is touched.
        if (found.empty()) return Finding{};
        EXPECT_FALSE(found[0].toHost);
        EXPECT_EQ(found[0].configuration, "Conf1");
        EXPECT_EQ(found[0].resource, "ResA");
        EXPECT_EQ(found[0].file, Settings());
        EXPECT_EQ(found[0].severity, mode == WriteMode::kReal ? Severity::kError : Severity::kWarning);
        return found[0];
    }
};

TEST_F(SettingsNotWritten, AMissingFileCannotBeOpened) {
    EXPECT_EQ(NotWritten(WriteMode::kReal).failure, WriteFailure::kUnreadable);
    EXPECT_EQ(NotWritten(WriteMode::kDryRun).failure, WriteFailure::kUnreadable);
    EXPECT_EQ(NotWritten(WriteMode::kReal).text,
              "The settings of ResA could not be set to their defaults: cannot be opened or read (" + Settings() + ")");
    // Called directly, without a run around it, the rewrite gives the same reason that the finding
    // carries.
    EXPECT_EQ(engine::SetResourceDefaults(original_ + "\\C\\Conf1\\R\\ResA", "ResA", WriteMode::kReal).failure,
              WriteFailure::kUnreadable);
}

TEST_F(SettingsNotWritten, AFileThatAnotherProgramHoldsIsHeld) {
    WriteBytes(SettingsFile(), kSettings);
    {
        // The hold lasts to the end of the block, so the file is let go before its bytes are read
        // back below.
        std::optional<platform::HeldFile> held = platform::HeldFile::Open(Settings());
        ASSERT_TRUE(held);
        EXPECT_EQ(NotWritten(WriteMode::kReal).failure, WriteFailure::kHeld);
        EXPECT_EQ(NotWritten(WriteMode::kDryRun).failure, WriteFailure::kHeld);
    }
    EXPECT_EQ(ReadBytes(SettingsFile()), kSettings);
}

TEST_F(SettingsNotWritten, AFileTooLargeToHoldIsTooLargeAndTheHostHearsOfIt) {
    // 1 GiB: one byte past the largest file held whole.
    test::MakeSparseFile(SettingsFile(), "RESOURCE\r\n", test::kGiB, "\r\nEND_RESOURCE\r\n");
    // The file is never rewritten, so both modes meet it at the same size; its size is checked
    // once more after the loop.
    for (const WriteMode mode : {WriteMode::kReal, WriteMode::kDryRun}) {
        EXPECT_EQ(NotWritten(mode).failure, WriteFailure::kTooLarge);
        // A second run is needed because NotWritten returns only the finding that the host does
        // not hear, while the host's own message is the first one told.
        const Ran ran = RunOn(original_, mode);
        ASSERT_FALSE(ran.findings.empty());
        EXPECT_EQ(Line(ran.findings[0], original_),
                  "error input-too-large host [Conf1|ResA||0|-] <root>\\C\\Conf1\\R\\ResA\\ResA.SET:0 FileTooLarge "
                  "(<root>\\C\\Conf1\\R\\ResA\\ResA.SET)");
    }
    EXPECT_EQ(test::FileSize(SettingsFile()), test::kGiB);
}

// As a plain user.
TEST_F(SettingsNotWritten, AReadOnlyFileIsReadOnlyAndADryRunStillPlansItsDefaults) {
    WriteBytes(SettingsFile(), kSettings);
    test::MakeReadOnly(SettingsFile());
    EXPECT_EQ(NotWritten(WriteMode::kReal).failure, WriteFailure::kReadOnly);
    EXPECT_EQ(NotWritten(WriteMode::kDryRun).failure, WriteFailure::kReadOnly);
    // The dry run warns that the file is read-only and still plans the change, so its first
    // finding is settings-forced; the real run below changes nothing and must not claim that it
    // did.
    const Ran dry = RunOn(original_, WriteMode::kDryRun);
    ASSERT_EQ(dry.changes.size(), 1u);
    EXPECT_EQ(dry.changes[0].path, Settings());
    EXPECT_EQ(dry.findings[0].rule, Rule::kSettingsForced);
    const Ran real = RunOn(original_, WriteMode::kReal);
    EXPECT_TRUE(real.changes.empty());
    // Taking the first element is sound because NotWritten has already shown that a real run on
    // this file has at least one finding.
    EXPECT_NE(real.findings[0].rule, Rule::kSettingsForced);
    EXPECT_EQ(ReadBytes(SettingsFile()), kSettings);
}

// As a plain user: a folder in which no new file can be made.
TEST_F(SettingsNotWritten, AFileInAWriteProtectedFolderIsRewrittenInPlaceWithAWarning) {
    WriteBytes(SettingsFile(), kSettings);
    const std::string folder = test::Join(original_, "C\\Conf1\\R\\ResA");
    // The expected bytes come from a dry run made before the real one; afterwards the file holds
    // its defaults and there would be no change to take them from. `kKept` asks for the bytes,
    // without which `after` could not be dereferenced.
    const std::string forced =
        *engine::SetResourceDefaults(folder, "ResA", WriteMode::kDryRun, engine::ChangeBytes::kKept).change->after;
    // This protects the settings file along with its folder; the file's write permission is given
    // back below, so that just the making of new files is prevented.
    test::MakeTreeReadOnly(folder);
    const test::WriteProtectedFolder noNewFiles(folder);
    // The file itself stays writable.
    std::filesystem::permissions(SettingsFile(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    const Ran ran = RunOn(original_, WriteMode::kReal);
    std::vector<std::string> rules;
    for (const Finding& finding : ran.findings) rules.push_back(engine::RuleId(finding.rule));
    // The warning about the rewrite in place follows the progress message for the same file and
    // comes before the target check.
    EXPECT_EQ(rules, (std::vector<std::string>{"settings-forced", "rewritten-in-place", "io-target-missing"}));
    EXPECT_EQ(ran.findings[1].severity, Severity::kWarning);
    EXPECT_FALSE(ran.findings[1].toHost);
    EXPECT_EQ(ran.findings[1].file, Settings());
    ASSERT_EQ(ran.changes.size(), 1u);
    EXPECT_TRUE(ran.changes[0].inPlace);
    EXPECT_EQ(ReadBytes(SettingsFile()), forced);
    // The one name left is the settings file's own.
    EXPECT_EQ(test::NamesIn(folder).size(), 1u) << "no stray file";
    EXPECT_EQ(QentSetResourceDefault(folder.c_str(), "ResA"), QENT_SETTINGS_UNCHANGED)
        << "in place again, nothing to change";
}

// The code page is passed in, so the table gives the same results whatever the machine's own page
// is. The same bytes can go either way: \x81\xFD is no text of page 932 but is text of page 936.
TEST(NameText, ALeadByteNeedsATrailByteOfItsCodePage) {
    struct Case {
        const char* name;
        unsigned codePage;
        bool text;
    } cases[] = {
        {"ResA", 932, true},
        {"\x93\xFA\x96\x7B", 932, true},  // two double-byte characters
        {"\xB1\xB2", 932, true},          // half-width katakana are single bytes
        {"Res\x81", 932, false},          // a lead byte at the end
        {"\x82\x20x", 932, false},        // a blank is no trail byte
        {"\x81\x7F", 932, false},
        {"\x81\xFD", 932, false},
        {"\x81\xFD", 936, true},
        {"\x81\x7F", 949, false},
        {"\xA4\x40", 950, true},
        {"\x81\x20\xFF", 1252, true},  // every byte is a character
        {"Gr\xC3\xBC\xC3\x9F", 65001, true},
        {"Gr\xC3", 65001, false},
        {"\xEF\xBF\xBD", 65001, true},  // the replacement character itself
    };
    for (const Case& c : cases) EXPECT_EQ(IsTextOfCodePage(c.name, c.codePage), c.text) << c.name << " " << c.codePage;
}

TEST_F(EngineRun, ANameThatTheCodePageCannotReadIsAWarningOnItsLineCp932) {
    // The run judges names by the machine's own code page, so these bytes have their expected
    // meaning only where that is 932.
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    Put(original_, "Plant.ini", kTypeA);
    // The configuration's name is whole and gets no warning. Res\x81 ends in a lead byte, and in
    // the task's name a blank follows the lead byte \x82. TypeB is not listed in Plant.ini, so
    // names are checked for resources that are not selected as well.
    Put(original_, "nodes.txt",
        "CONFIGURATION,1,\x93\xFA\x96\x7B\r\nRESOURCE,2,Res\x81,TypeB\r\nTASK,3,T\x82 x,x,TypeB\r\n");
    const Ran ran = RunOn(original_, WriteMode::kDryRun);
    std::vector<std::string> names;
    // Other findings may stand beside these, so only the rule under test is compared.
    for (const Finding& finding : ran.findings)
        if (finding.rule == Rule::kNameUnreadable) names.push_back(Line(finding, original_));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "warning name-unreadable own [\x93\xFA\x96\x7B|Res\x81||0|-] <root>\\nodes.txt:2 The name "
                         "Res\x81 on line 2 of the node list is no text of code page 932 (<root>\\nodes.txt)",
                         "warning name-unreadable own [\x93\xFA\x96\x7B|Res\x81|T\x82 x|0|0] <root>\\nodes.txt:3 The "
                         "name T\x82 x on line 3 of the node list is no text of code page 932 (<root>\\nodes.txt)"}));
}

// ---- What a run would use ----------------------------------------------------------------------

TEST_F(EngineRun, TheSurveyCountsWhatTheRunWouldWorkOnAndNamesWhatIsMissing) {
    // The example has three resources, of which Press and Oven are selected; the counts below rest
    // on that.
    ExampleProject(original_);
    test::WriteBytes(test::Join(original_, "C\\Plant\\R\\Logger\\Logger.SET"), "not selected, never looked at");
    std::filesystem::remove(test::Join(original_, "C\\Plant\\R\\Oven\\Oven.SET"));
    const engine::ProjectSurvey survey = engine::SurveyProject(InputsOf(original_));
    EXPECT_TRUE(survey.iniReadable);
    EXPECT_TRUE(survey.nodesReadable);
    EXPECT_TRUE(survey.projectIsFolder);
    EXPECT_EQ(survey.resources, 3u);
    EXPECT_EQ(survey.selectedResources, 2u);
    EXPECT_EQ(survey.tasks, 5u);
    // Oven's file was removed above, so it alone is named.
    EXPECT_EQ(survey.settingsMissing, std::vector<std::string>{original_ + "\\C\\Plant\\R\\Oven\\Oven.SET"});
    EXPECT_TRUE(survey.settingsNotWritable.empty());
    // Spare belongs to Logger, which is not selected: task files are looked for under every listed
    // resource, settings files only under the selected ones.
    EXPECT_EQ(survey.taskFilesMissing, std::vector<std::string>{original_ + "\\C\\Plant\\R\\Logger\\Spare.set"});
    // No project was ever made at this path, so the survey has to report the node list as
    // unreadable.
    EXPECT_FALSE(engine::SurveyProject(InputsOf(dir_.File("Nowhere"))).nodesReadable);
}

TEST_F(EngineRun, TheSetupGivesTheValuesTheRevisionFileAndTheQueryProgram) {
    // Sim is kept in the current user's store and InstallPath in the machine's, so both stores are
    // read here.
    store_.SetText(QentCurrentUser, test::kTargetSelectKey, "Sim", "TRUE");
    const engine::Setup setup = engine::ReadSetup();
    EXPECT_EQ(setup.installPath.text, tool_ + "\\");
    EXPECT_EQ(setup.installPath.where, test::kGeneralKey);
    // A value that is not set is told as absent, not as an empty text.
    EXPECT_EQ(setup.ignoreCheckTaskScan.text, std::nullopt);
    EXPECT_EQ(setup.sim.text, "TRUE");
    EXPECT_TRUE(setup.simulation);
    EXPECT_EQ(setup.revisionFile, tool_ + "\\Bvk\\RevNo.txt");
    EXPECT_TRUE(setup.revisionFileFound);
    EXPECT_EQ(setup.queryProgramName, "QentBvkDdeC.exe");
    EXPECT_TRUE(setup.storeProblem.empty());
}

TEST_F(EngineRun, TheSetupSaysWhetherEachSettingsStoreIsThere) {
    // The fixture writes only to the machine store; this value makes sure that the user store
    // exists too, as the first case expects.
    store_.SetText(QentCurrentUser, test::kTargetSelectKey, "Sim", "TRUE");
    // One after the other: each case removes one more store.
    struct Case {
        const char* state;
        // Left empty, it removes nothing, which the first case uses to see both stores in place.
        std::optional<QentRegRoot> removed;
        bool machineFound, userFound;
    };
    // The order of the cases matters, because a removed store is not put back: the last case
    // expects both to be gone although it removes just one.
    for (const Case& c : {Case{"both stores there", std::nullopt, true, true},
                          Case{"the user store removed", QentCurrentUser, true, false},
                          Case{"the machine store removed too", QentLocalMachine, false, false}}) {
        if (c.removed) store_.RemoveStore(*c.removed);
        const engine::Setup setup = engine::ReadSetup();
        EXPECT_EQ(setup.machineStoreFound, c.machineFound) << c.state;
        EXPECT_EQ(setup.userStoreFound, c.userFound) << c.state;
        // A store that is not there is not one that cannot be read.
        EXPECT_TRUE(setup.storeProblem.empty()) << c.state;
    }
}

}  // namespace
}  // namespace qent
