// The run engine, as its two faces reach it: the hook's exports hand its findings to the host's
// callbacks, and qent receives them as data. This is the one header of the hook library that qent
// includes. Texts and paths are narrow text in the ANSI code page, as the host's project names them.
#ifndef QENT_API_ENGINE_H
#define QENT_API_ENGINE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qent::engine {

// The language identifier that selects a message's Japanese text; any other selects English.
constexpr int32_t kJapanese = 0x0411;
constexpr int32_t kEnglish = 0x0409;

// ---- Findings ---------------------------------------------------------------------------------

// The hook's own messages are progress or error; warnings are only ever qent's.
enum class Severity { kProgress, kWarning, kError };

// One kind of finding each; kRules says what each one is.
enum class Rule {
    kSettingsForced,
    kIoTargetMissing,
    kTaskIntervalUnit,
    kInputUnreadable,
    kInputTooLarge,
    kOutOfMemory,
    kSettingsNotWritten,
    kRewrittenInPlace,
    kNodeListEmpty,
    kNameUnreadable,
    kWouldChange,  // a file that a dry run would change
};

// What a rule is, as reports, help texts and the README give it (English).
struct RuleFacts {
    Rule rule;
    const char* id;                 // stable: reports and --select/--ignore name the rule by it
    std::optional<Severity> inRun;  // its findings in a real run; nothing: a real run has none
    Severity inCheck;               // its findings in a dry run
    bool toHost;                    // the host's callbacks receive its findings' texts
    const char* sarifLevel;         // "note", "warning" or "error": the level of SARIF's rule
    const char* summary;            // one line: what a finding of it means
    const char* description;        // the same, whole
    const char* why;                // why it matters to the plant
    const char* example;            // a line or a situation that breaks it
    const char* mend;               // how to mend it
};

// The catalog of the rules, one entry each, in the order of the enumeration.
extern const std::array<RuleFacts, 11> kRules;

RuleFacts FactsOf(Rule rule);
// "settings-forced", ...
const char* RuleId(Rule rule);
// The rule of an id; nothing for an unknown one.
std::optional<Rule> RuleNamed(std::string_view id);
// One line that says what a finding of the rule means, for reports and help texts (English).
const char* RuleDescription(Rule rule);

// Why a file that the run writes could not be written.
enum class WriteFailure {
    kNone,
    kUnreadable,   // it cannot be opened or read (missing, a folder, no permission to read)
    kReadOnly,     // it or its folder is write-protected
    kHeld,         // another program holds it
    kTooLarge,     // too large to be held in memory
    kNoRoom,       // the disk is full
    kOutOfMemory,  // memory ran short
    kOther,
};

// "read-only", "held by another program", ...: the reason in words (English).
const char* WriteFailureText(WriteFailure failure);

// The code page of a message's piece that is in the ANSI code page of the run, as the host's
// conversion reads it. English texts and numbers are ASCII, which every ANSI code page reads alike.
constexpr unsigned kAnsiCodePage = 0;

// One argument of a message: a name or a path as the run has it, or a number in ASCII decimal.
struct MessageArgument {
    std::string text;
    unsigned codePage = kAnsiCodePage;
};

// A finding's message as its catalog text and arguments, each in its own code page, so that a
// reader can render it in any encoding: the host's text is its pieces put together as narrow text.
struct Message {
    static constexpr size_t kMostArguments = 4;
    // printf-like, with only %s, %d and %u, each standing for the next argument; null when the
    // finding has no catalog text.
    const char* format = nullptr;
    unsigned codePage = kAnsiCodePage;  // 932 for the Japanese texts
    std::array<MessageArgument, kMostArguments> arguments;
    size_t argumentCount = 0;
};

// The longest text of a finding, in bytes: the host's messages are cut there.
constexpr size_t kMessageBytes = 2047;

struct Finding {
    Severity severity = Severity::kError;
    Rule rule = Rule::kInputUnreadable;
    // True when the host's callbacks receive `text`; false for what only qent reports (the
    // settings not written, a file rewritten in place, an empty node list).
    bool toHost = true;
    int32_t code = 0;  // the error callback's code
    // The message exactly as the host receives it before its conversion to UTF-16: narrow, in the
    // ANSI code page, in the language asked, cut at kMessageBytes. For qent's own findings, English.
    std::string text;
    Message message;  // the same message as its parts
    // What the finding concerns, as the node list names them; empty where it names none.
    std::string configuration;
    std::string resource;
    std::string task;
    std::string file;  // the path as the run built it; empty when none
    int line = 0;      // 1-based line of `file`; 0 when none applies
    // The bytes of that line as the file holds them, so that a report can follow the finding when
    // the line moves; empty when no line applies.
    std::string lineContent;
    WriteFailure failure = WriteFailure::kNone;  // settings-not-written: why
    // Which line of the node list the finding concerns, 0-based among its resource lines (and task
    // lines), as Place::index counts them; nothing where no such line applies (a run input).
    std::optional<size_t> resourceIndex, taskIndex;
};

// A line of the node list that the run has got to.
struct Place {
    std::string configuration, resource, task;  // task empty for a resource line
    size_t index = 0;                           // 0-based among the node list's resource lines (or task lines)
    // For a task line, the resource line it follows, as Finding::resourceIndex counts it; nothing
    // for a resource line, or a task line that no resource line comes before.
    std::optional<size_t> resourceIndex;
};

struct FileChange;

// Takes the findings of a call in the order in which they happen.
class FindingSink {
public:
    virtual void Take(const Finding& finding) = 0;
    // Called as the run gets to each resource line (resource pass) and each task line (task pass),
    // before the findings of that line. With the task check off, the task pass reaches each task
    // line all the same and checks none, unless ReachesUncheckedTasks says it need not.
    virtual void Reached(const Place& place) { (void)place; }
    // Each file that the call changed or, in a dry run, would change, as the change is made (in a
    // dry run just before its would-change finding). A real call tells its changes only to a sink
    // that wants them: finding them out takes reads that the host's run does not make.
    virtual void Changed(const FileChange& change) { (void)change; }
    virtual bool WantsChanges() const { return false; }
    // Whether a change comes with the file's old and new bytes (for a diff); otherwise only its
    // path, place and sizes are kept.
    virtual bool WantsChangeBytes() const { return false; }
    // False: with the task check off, the run reads the node list once, as the host's hook does,
    // and reaches no task line.
    virtual bool ReachesUncheckedTasks() const { return true; }

protected:
    ~FindingSink() = default;
};

// ---- Writes -----------------------------------------------------------------------------------

// A file that a call changed or, in a dry run, would change.
struct FileChange {
    std::string path;      // as the run built it
    bool existed = false;  // the file was there before
    size_t sizeBefore = 0, sizeAfter = 0;
    // The old and the new bytes, kept only for a sink that wants them: nothing otherwise (and
    // `before` nothing as well when the file did not exist).
    std::optional<std::string> before;
    std::shared_ptr<const std::string> after;
    bool inPlace = false;  // rewritten in place, without the kill guarantee
    // What the change concerns: the node list's names and the resource line's place among its
    // resource lines (Place::index), for the settings file and the revision copy alike; empty
    // names and nothing for a call that has no node list.
    std::string configuration, resource;
    std::optional<size_t> resourceIndex;
};

// A real call writes its files, crash-safely; a dry run writes nothing anywhere, keeps each new
// content in memory, and later reads of that file in the same call see it.
enum class WriteMode { kReal, kDryRun };

// ---- Calls ------------------------------------------------------------------------------------

struct RunInputs {
    std::string iniFile;
    std::string nodesFile;
    std::string project;
};

// The INIFILE, NODES and PROJECT items of a hook argument string, as the hook reads them.
RunInputs InputsOfArgumentString(const std::string& argumentString);

// `argumentString` with the values of the items that InputsOfArgumentString reads replaced by those
// of `inputs` where they differ, each in double quotes; every other byte stays as it was, and an item
// the string lacks stays lacking. Any text whose blanks, '=' and '"' are bytes that no other character
// holds: the ANSI code pages, UTF-8. Nothing when a value to put in holds a double quote, which an
// item cannot carry.
std::optional<std::string> ArgumentStringWithInputs(const std::string& argumentString, const RunInputs& inputs);
// A run's input that could not be read. The run itself never looks at the project folder, as the
// host's run does not; kProjectFolder is for a face that checks it before the run.
enum class RunInput { kNone, kIniFile, kNodeList, kProjectFolder };

struct RunOutcome {
    size_t resources = 0;          // resource lines of the node list
    size_t selectedResources = 0;  // of them, those whose type the INI file lists
    size_t tasks = 0;              // task lines of the node list
    bool taskCheckOff = false;     // the machine settings switch the task check off
    // The input that could not be opened or read, so that the run did not go through the project;
    // its finding was reported as well. An INI file that opens but names no processor type is no
    // broken input but a fault of the project: kNone, and the run did not go through it either.
    RunInput unreadableInput = RunInput::kNone;
    bool throughProject = false;  // the run got to the node list's lines
    size_t changes = 0;           // files changed (or, in a dry run, to be changed), as the sink heard of them
};

// ---- Units of work ----------------------------------------------------------------------------

// What a file's handle told of it when a unit opened it: the same values mean the same bytes,
// unless the file changed within the times' resolution.
struct FileStamp {
    uint64_t size = 0;
    int64_t modified = 0, changed = 0;  // in the platform's finest resolution
    uint64_t volume = 0, index = 0;     // device and inode, or volume serial and file index
    bool operator==(const FileStamp& other) const {
        return size == other.size && modified == other.modified && changed == other.changed && volume == other.volume &&
               index == other.index;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A file that a unit opened or tried to open.
struct OpenedFile {
    std::string path;
    bool missing = false;            // it could not be opened
    std::optional<FileStamp> stamp;  // nothing when it is missing or could not be told
};

// One unit of a run: a line of the node list in one pass, with what the walk gave it. The units of
// the resource pass come first, then those of the task pass (when the task check is on).
struct UnitOfWork {
    enum class LineKind { kConfiguration, kResource, kTask, kOther };
    bool taskPass = false;
    size_t index = 0;       // 0-based over the run
    size_t lineNumber = 0;  // of the node list, 1-based
    LineKind line = LineKind::kOther;
    std::string name;                     // the line's own name (configuration, resource or task)
    std::string resourceType, taskType;   // the line's types, where it has them
    std::string configuration, resource;  // the names that the lines above leave
    std::string resourceDir;              // the resource directory of those names
    bool namesSafe = false;               // the names may build a path
    size_t listedTimes = 0;               // how often the processor-type list names a resource's type
    std::optional<size_t> resourceIndex;  // among the pass's resource lines
    size_t taskIndex = 0;                 // among the pass's task lines
    std::vector<std::string> mayTouch;    // the paths it may open, read or write
    std::vector<std::string> mayWrite;    // of them, those it may change (or, in a dry run, plan to)
};

// The processor-type list of the INI file, as a run reads it; nothing when it gives none.
std::optional<std::vector<std::string>> ProcessorTypes(const std::string& iniFile);

// Sees each unit of a run before and after it runs, and may pass one over.
class UnitObserver {
public:
    // Before the unit runs: false passes it over. Its findings and changes then reach `sink` from
    // the observer alone (from a cache, say), or not at all; the run still tells the sink that it
    // reached the unit's line.
    virtual bool Runs(const UnitOfWork& unit, FindingSink& sink) = 0;
    // After the unit ran, with each file it opened or tried to open, in order.
    virtual void Ran(const UnitOfWork& unit, const std::vector<OpenedFile>& opened) = 0;

protected:
    ~UnitObserver() = default;
};

// The key by which the paths of UnitOfWork::mayTouch name one file: equal keys, the same file, by
// the host's rule on both builds (ASCII case folded, each component's trailing dots and blanks
// dropped, `\` for `/`), in the ANSI code page of the run.
std::string SameFileKey(std::string_view path);

// The key by which a path that a user names (a file of a commit, say) is compared with the paths of
// UnitOfWork::mayTouch: whole, `/` the same as `\`, ASCII case folded only where the file system
// folds it (platform::FileNamesFoldCase). The second byte of a double-byte character is neither a
// separator nor a letter.
std::string NamedFileKey(std::string_view path);
// Runs the units of a pass that the run hands over, on threads of a face's own, and hands each
// unit's findings, reached lines and changes on to the run's sink in the order of the units, as a
// run without it tells them. The run hands over each unit of a pass in order, with the keys of the
// files it may write or read: units that share a key must run one after the other, in the order
// handed over; every other unit may run at any time beside any other.
class UnitExecutor {
public:
    // How a unit's work ended. kShortOfMemory: memory ran short and the unit took back all it did,
    // so that the work may be called once more, alone, when no other unit runs (memory may have
    // run short only because they ran beside it); what it told is then to be dropped. Called again,
    // it ends kDone whatever happens, and what it tells then stands.
    enum class End { kDone, kShortOfMemory };
    // One unit's work, to be called on any thread: its findings, reached lines and changes go to
    // `sink` as they come, and nothing else of the sink is touched but its Wants... questions.
    using Work = std::function<End(FindingSink& sink)>;
    // `unit` as the walk gave it, its `mayTouch` left empty (the revision file's source is read by
    // many units at once, so it is no key); `fileKeys` as the file system of the host compares
    // paths (ASCII case folded, trailing dots and blanks dropped). May wait for earlier units to be
    // told, so that what waits to be told stays bounded.
    virtual void Execute(const UnitOfWork& unit, const std::vector<std::string>& fileKeys, Work work) = 0;
    // Returns when every unit handed over so far has run and the sink has heard all of it: the run
    // calls it at the end of each pass, and before it tells the sink anything of its own.
    virtual void Finish() = 0;

protected:
    ~UnitExecutor() = default;
};

// One run over a project, exactly as the hook runs it: every finding goes to `sink` as it happens.
// With `observer`, each unit is shown to it before and after it runs; the hook's run has none.
// With `executor` (and no observer), the units of each pass run through it, and the sink hears
// the same things in the same order as without; the hook's run has none. Never throws.
RunOutcome Run(const RunInputs& inputs, int32_t languageId, WriteMode mode, FindingSink& sink,
               UnitObserver* observer = nullptr, UnitExecutor* executor = nullptr);

enum class SettingsResult { kChanged, kUnchanged, kFailed };

// kChanged when the file's bytes change (or, in a dry run, would change); QentSetResourceDefault
// answers "changed" only when a setting changed as well (SettingChanged), that is when !lineEndsOnly.
struct SettingsOutcome {
    SettingsResult result = SettingsResult::kFailed;
    bool lineEndsOnly = false;  // changed, but no setting: only line ends (or the header) differ
    // Why the file could not be written. In a dry run the new bytes are planned all the same when
    // the file can be read, and this tells why a real call would fail (read-only, held).
    WriteFailure failure = WriteFailure::kNone;
    bool inPlace = false;              // rewritten in place: no new file could be made beside it
    std::string file;                  // `<resourceDir>\<resourceName>.SET`
    std::optional<FileChange> change;  // set when changed
    // What went wrong after the file was written (or planned): memory ran short while its change
    // was kept. The file holds its new bytes all the same, and `result` says so.
    WriteFailure afterWrite = WriteFailure::kNone;
};

// Whether a call keeps the old and new bytes of a change, or only its path and sizes.
enum class ChangeBytes { kNotKept, kKept };

// Forces the six defaults of `<resourceDir>\<resourceName>.SET`, as QentSetResourceDefault does.
// Never throws.
SettingsOutcome SetResourceDefaults(const std::string& resourceDir, const std::string& resourceName, WriteMode mode,
                                    ChangeBytes bytes = ChangeBytes::kNotKept);

// Whether QentSetResourceDefault answers "changed" for the outcome: a setting line was replaced or
// added, not only line ends.
bool SettingChanged(const SettingsOutcome& outcome);

enum class OnlineAnswer { kOnline, kOffline, kProgramNotFound, kStartFailed };

struct OnlineOutcome {
    OnlineAnswer answer = OnlineAnswer::kOffline;
    std::string program;  // the query program's name, or its full path when it was found
    uint32_t error = 0;   // the platform's error code of the search or the start
};

// Asks the query program, as QentChkBvkOnlineMode does (with its system-log entries). Never throws.
OnlineOutcome QueryOnlineMode(const std::string& argument);

// The project directory in front of "\C\<configuration>\" in `path`; nothing when there is no
// such marker.
std::optional<std::string> ProjectPathOf(const std::string& configuration, const std::string& path);

// ---- What a call would use --------------------------------------------------------------------

struct SettingsValue {
    std::string name;                 // "InstallPath", "IgnoreCheckTaskScan", "Sim"
    std::string where;                // the sub-key path it is read from, in the store named by Setup
    std::optional<std::string> text;  // nothing when it cannot be read
};

struct Setup {
    SettingsValue installPath, ignoreCheckTaskScan, sim;
    std::string machineStore, userStore;  // where the two settings stores are, in words
    // The store is there: its file on Linux, the key of its values on Windows. A run works
    // without one; its values are then not set.
    bool machineStoreFound = false, userStoreFound = false;
    // A settings store that cannot be read at all (a store file too large to be held, say), in
    // words naming the file; empty when both can.
    std::string storeProblem;
    std::string revisionFile;  // empty when InstallPath is not set
    bool revisionFileFound = false;
    std::optional<std::string> queryProgram;  // its full path; nothing when it is not found
    std::string queryProgramName;             // the name it is looked for by ("QentBvkDdeC.exe")
    uint32_t queryProgramError = 0;
    std::string sysLog;                  // empty when no folder for it is set
    bool sysLogFromEnvironment = false;  // QENT_SYSLOG chose it
    bool simulation = false;             // Sim reads TRUE: no resource needs an I/O target
};

// Reads the settings, looks for the revision file and the query program; runs nothing. Never throws.
Setup ReadSetup();

struct ProjectSurvey {
    bool iniReadable = false, nodesReadable = false, projectIsFolder = false;
    size_t resources = 0, selectedResources = 0, tasks = 0;
    std::vector<std::string> settingsMissing;      // selected resources' settings files that are not there
    std::vector<std::string> settingsNotWritable;  // ... that are there but cannot be written
    std::vector<std::string> taskFilesMissing;
};

// What a run of these inputs would find to work on, without running it. Never throws.
ProjectSurvey SurveyProject(const RunInputs& inputs);

struct NodeListCounts {
    bool readable = false;
    size_t resources = 0, tasks = 0;
};

// The resource and task lines of the node list, from one pass over its lines as the run reads
// them; no other file is opened. Never throws.
NodeListCounts CountNodeList(const std::string& nodesFile);

}  // namespace qent::engine

#endif
