// The run engine, as its two faces reach it: the hook's exports hand its findings to the host's
// callbacks, and qent receives them as data. This is the one header of the hook library that qent
// includes. Texts and paths are narrow text in the ANSI code page, as the host's project names them.
#ifndef QENT_API_ENGINE_H
#define QENT_API_ENGINE_H

#include <array>
#include <cstddef>
#include <cstdint>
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

// One kind of finding each. The ids (RuleId) are stable: reports and --select/--ignore use them.
enum class Rule {
    kSettingsForced,      // "settings-forced": a resource's settings were set to their defaults
    kIoTargetMissing,     // "io-target-missing": a selected resource has no I/O target definition
    kTaskIntervalUnit,    // "task-interval-unit": a task's interval breaks its processor type's unit
    kInputUnreadable,     // "input-unreadable": a file that the run reads cannot be opened
    kInputTooLarge,       // "input-too-large": a file too large to be held in memory
    kOutOfMemory,         // "out-of-memory": memory ran short while a file was worked on
    kSettingsNotWritten,  // "settings-not-written": a settings file could not be brought to its defaults
    kRewrittenInPlace,    // "rewritten-in-place": no new file could be made beside it; no kill guarantee
    kNodeListEmpty,       // "node-list-empty": the node list names no resource
    kNameUnreadable,      // "name-unreadable": a node-list name is no text of the ANSI code page
};

// Every rule, in the order above.
extern const Rule kRules[10];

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

struct Finding {
    Severity severity = Severity::kError;
    Rule rule = Rule::kInputUnreadable;
    // True when the host's callbacks receive `text`; false for what only qent reports (the
    // settings not written, a file rewritten in place, an empty node list).
    bool toHost = true;
    int32_t code = 0;  // the error callback's code
    // The message exactly as the host receives it before its conversion to UTF-16: narrow, in the
    // ANSI code page, in the language asked, cut at 2047 bytes. For qent's own findings, English.
    std::string text;
    Message message;  // the same message as its parts
    // What the finding concerns, as the node list names them; empty where it names none.
    std::string configuration;
    std::string resource;
    std::string task;
    std::string file;                            // the path as the run built it; empty when none
    int line = 0;                                // 1-based line of `file`; 0 when none applies
    WriteFailure failure = WriteFailure::kNone;  // settings-not-written: why
    // Which line of the node list the finding concerns, 0-based among its resource lines (and task
    // lines), as Place::index counts them; nothing where no such line applies (a run input).
    std::optional<size_t> resourceIndex, taskIndex;
};

// A line of the node list that the run has got to.
struct Place {
    std::string configuration, resource, task;  // task empty for a resource line
    size_t index = 0;                           // 0-based among the node list's resource lines (or task lines)
};

// Takes the findings of a call in the order in which they happen.
class FindingSink {
public:
    virtual void Take(const Finding& finding) = 0;
    // Called as the run gets to each resource line (resource pass) and each task line (task pass),
    // before the findings of that line. With the task check off, the task pass reaches each task
    // line all the same and checks none, unless ReachesUncheckedTasks says it need not.
    virtual void Reached(const Place& place) { (void)place; }
    // False: with the task check off, the run reads the node list once, as the host's hook does,
    // and reaches no task line.
    virtual bool ReachesUncheckedTasks() const { return true; }

protected:
    ~FindingSink() = default;
};

// ---- Writes -----------------------------------------------------------------------------------

// A file that a call changed or, in a dry run, would change.
struct FileChange {
    std::string path;                          // as the run built it
    std::optional<std::string> before;         // nothing: the file did not exist
    std::shared_ptr<const std::string> after;  // the new bytes
    bool inPlace = false;                      // rewritten in place, without the kill guarantee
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

struct RunOutcome {
    size_t resources = 0;          // resource lines of the node list
    size_t selectedResources = 0;  // of them, those whose type the INI file lists
    size_t tasks = 0;              // task lines of the node list
    bool taskCheckOff = false;     // the machine settings switch the task check off
    // The run input (INI file or node list) that could not be opened or read, so that the run did
    // not go through the project; empty when both were read. Its finding was reported as well.
    std::string unreadableInput;
    // The INI file was read but names no processor type, so that the run did not go through the
    // project either: a fault of the project, reported as a finding, not an input that is broken.
    bool noProcessorTypes = false;
    std::vector<FileChange> changes;  // in the order in which they were made
};

// One run over a project, exactly as the hook runs it: every finding goes to `sink` as it happens.
// Never throws.
RunOutcome Run(const RunInputs& inputs, int32_t languageId, WriteMode mode, FindingSink& sink);

enum class SettingsResult { kChanged, kUnchanged, kFailed };

// kChanged when the file's bytes change (or, in a dry run, would change); QentSetResourceDefault
// answers 1 only when a setting changed as well, that is when !lineEndsOnly.
struct SettingsOutcome {
    SettingsResult result = SettingsResult::kFailed;
    bool lineEndsOnly = false;  // changed, but no setting: only line ends (or the header) differ
    // Why the file could not be written. In a dry run the new bytes are planned all the same when
    // the file can be read, and this tells why a real call would fail (read-only, held).
    WriteFailure failure = WriteFailure::kNone;
    bool inPlace = false;              // rewritten in place: no new file could be made beside it
    std::string file;                  // `<resourceDir>\<resourceName>.SET`
    std::optional<FileChange> change;  // set when changed
};

// Forces the six defaults of `<resourceDir>\<resourceName>.SET`, as QentSetResourceDefault does.
// Never throws.
SettingsOutcome SetResourceDefaults(const std::string& resourceDir, const std::string& resourceName, WriteMode mode);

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

}  // namespace qent::engine

#endif
