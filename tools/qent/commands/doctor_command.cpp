// `qent doctor`: what a run would use, as the engine finds it without running anything.
#include <iomanip>
#include <vector>

#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "engine.h"
#include "library/library.h"
#include "options/run_inputs.h"
#include "platform/platform.h"

namespace qent::cli {

namespace {

// The label and its colon fill 21 columns, so "machine settings:" with its 17 characters gets four
// spaces behind it. A longer label is not cut: setw only pads, and the text would then follow with
// no gap. The text goes through PrintableText here, so callers pass it as it is.
void Say(std::ostream& out, const std::string& what, const std::string& text) {
    out << std::left << std::setw(21) << (what + ":") << PrintableText(text) << "\n";
}

// Keeps a value that is not set apart from one that is set but empty: the first gives nothing, the
// second an empty text, which the callers show as "".
std::optional<std::string> TextOf(const engine::SettingsValue& value) {
    if (!value.text) return std::nullopt;
    return AnsiToUtf8(*value.text);
}

// The quotes make an empty value or a space at its end visible; a quote inside the text is not
// escaped.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A store that is not there is no fault that keeps a run from starting: it reads none of its values.
std::string StoreText(const std::string& store, const std::string& key, bool found) {
    return AnsiToUtf8(store) + ", key " + AnsiToUtf8(key) + (found ? "" : ": missing, so none of its values is set");
}

// Reports only and adds no obstacle, so no value here changes the exit code. The key shown for the
// machine store is the place of installPath, and the one for the user store is the place of sim.
void SaySettings(std::ostream& out, const engine::Setup& setup) {
    Say(out, "machine settings", StoreText(setup.machineStore, setup.installPath.where, setup.machineStoreFound));
    Say(out, "user settings", StoreText(setup.userStore, setup.sim.where, setup.userStoreFound));
    const std::optional<std::string> installPath = TextOf(setup.installPath);
    Say(out, setup.installPath.name,
        installPath ? Quoted(*installPath) : "not set: the run copies no revision file into the resources");
    const std::optional<std::string> ignore = TextOf(setup.ignoreCheckTaskScan);
    // Being set is what counts, not the content: an empty value prints "": set, so the run
    // examines no task.
    Say(out, setup.ignoreCheckTaskScan.name,
        ignore ? Quoted(*ignore) + ": set, so the run examines no task" : "not set: the run examines every task");
    const std::optional<std::string> sim = TextOf(setup.sim);
    // Three cases, tested in this order: no value, a value that the engine took as simulation, and
    // any other value. The verdict is setup.simulation and is not worked out again from the text,
    // so this line cannot disagree with the engine.
    Say(out, setup.sim.name,
        !sim               ? "not set: the I/O target of each resource is checked"
        : setup.simulation ? Quoted(*sim) + ": simulation, no I/O target is needed"
                           : Quoted(*sim) + ": not TRUE, the I/O target of each resource is checked");
}

// Like SaySettings, this takes no list of obstacles: a missing revision file or query program is
// told with its consequence, and the run still counts as able to start.
void SayFiles(std::ostream& out, const engine::Setup& setup) {
    if (setup.revisionFile.empty())
        Say(out, "revision file", "none, as InstallPath is not set");
    else
        Say(out, "revision file",
            AnsiToUtf8(setup.revisionFile) +
                (setup.revisionFileFound ? ": found" : ": not found, so no resource gets a copy"));
    Say(out, "query program",
        setup.queryProgram ? AnsiToUtf8(*setup.queryProgram)
                           : setup.queryProgramName + " not found (error " + std::to_string(setup.queryProgramError) +
                                 "): online-mode gets no answer");
    Say(out, "system log",
        setup.sysLog.empty() ? "nowhere: neither QENT_SYSLOG nor the default's folder is set"
                             : AnsiToUtf8(setup.sysLog) + (setup.sysLogFromEnvironment ? " (QENT_SYSLOG)" : ""));
}

// The built library, which the host loads and qent drives with --library.
void SayLibrary(std::ostream& out, const std::string& libraryPath, std::vector<std::string>& obstacles) {
    std::string loadError;
    const std::optional<HandleResourceExports> library = LoadHandleResource(libraryPath, loadError);
    if (!library) {
        // The printed line carries the full load error, the obstacle only a short reason for the
        // closing "run" line. Nothing below can be asked of a library that did not load, hence the
        // return.
        Say(out, "library", "not loaded: " + loadError);
        obstacles.push_back("the library could not be loaded");
        return;
    }
    const LibraryIdentity identity = IdentifyLibrary(*library);
    Say(out, "library", identity.file + ": loaded, with its four exports");
    Say(out, "library version", identity.version.empty() ? "not known" : identity.version);
}

// Two files give "a, b" and no files give an empty text, so callers test for an empty list before
// they put a heading in front.
std::string Listed(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += (text.empty() ? "" : ", ") + AnsiToUtf8(file);
    return text;
}

// The project's inputs, surveyed as a run would find them; an input that a run could not read
// keeps it from starting.
void SayProject(std::ostream& out, const RunPaths& resolved, std::vector<std::string>& obstacles) {
    // The survey needs all three paths. With one lacking or unplaced, a single obstacle says so,
    // rather than a row of unreadable inputs that would all follow from it.
    if (const std::string missing = MissingItems(resolved); !missing.empty()) {
        Say(out, "project", "the argument string lacks " + missing);
        obstacles.push_back("the argument string lacks " + missing);
        return;
    }
    if (!resolved.unplaced.empty()) {
        Say(out, "project", resolved.unplaced);
        obstacles.push_back(resolved.unplaced);
        return;
    }
    // The members are filled by position: INI file, node list, project folder. All three are
    // strings, so the compiler would not notice two of them swapped.
    const engine::ProjectSurvey survey = engine::SurveyProject(
        {Utf8ToAnsi(resolved.iniFile), Utf8ToAnsi(resolved.nodesFile), Utf8ToAnsi(resolved.project)});
    // Prints one input and records it as an obstacle when it is not readable. The details are
    // built by the caller in either case but shown only for a readable input, so the counts of an
    // unread node list never appear.
    const auto input = [&](const char* what, const std::string& path, bool good, const std::string& details) {
        Say(out, what, path + (good ? ": " + details : ": cannot be read"));
        if (!good) obstacles.push_back(std::string("the ") + what + " cannot be read");
    };
    input("INI file", resolved.iniFile, survey.iniReadable, "readable");
    input("node list", resolved.nodesFile, survey.nodesReadable,
          "readable, " + std::to_string(survey.resources) + " resources (" + std::to_string(survey.selectedResources) +
              " of a listed type), " + std::to_string(survey.tasks) + " tasks");
    Say(out, "project folder", resolved.project + (survey.projectIsFolder ? ": a folder" : ": not a folder"));
    if (!survey.projectIsFolder) obstacles.push_back("the project folder is not a folder");
    // Missing or write-protected settings files are told but are no obstacle, and neither are
    // missing task files below. With A missing and B not writable the line reads "missing: A not
    // writable: B".
    Say(out, "settings files",
        survey.settingsMissing.empty() && survey.settingsNotWritable.empty()
            ? "all present and writable"
            : (survey.settingsMissing.empty() ? "" : "missing: " + Listed(survey.settingsMissing) + " ") +
                  (survey.settingsNotWritable.empty() ? "" : "not writable: " + Listed(survey.settingsNotWritable)));
    Say(out, "task files",
        survey.taskFilesMissing.empty() ? "all found" : "missing: " + Listed(survey.taskFilesMissing));
}

}  // namespace

int Doctor(const std::string& libraryPath, const std::string& projectFile, const std::optional<RunPaths>& project,
           std::ostream& out, std::ostream& err) {
    // Every step appends to this list and the next one still runs, so one call shows all the
    // obstacles it can find instead of stopping at the first.
    std::vector<std::string> obstacles;
    Say(out, "build", platform::BuildDescription());
    if (const std::optional<std::string> problem = platform::AnsiCodePageProblem()) {
        Say(out, "code page", *problem);
        obstacles.push_back(*problem);
    } else {
        Say(out, "code page", std::to_string(platform::AnsiCodePage()) + ", " + platform::AnsiCodePageOrigin());
    }
    const engine::Setup setup = engine::ReadSetup();
    if (!setup.storeProblem.empty()) {
        Say(out, "settings store", AnsiToUtf8(setup.storeProblem));
        obstacles.push_back(AnsiToUtf8(setup.storeProblem));
        err << "qent: " << PrintableText(obstacles.back()) << "\n";
    }
    SaySettings(out, setup);
    SayFiles(out, setup);
    SayLibrary(out, libraryPath, obstacles);
    Say(out, "project file", projectFile.empty() ? "none" : projectFile);
    // Without a project only the machine is looked at, and "could start" below then says nothing
    // about any inputs.
    if (project) SayProject(out, *project, obstacles);

    // Two obstacles A and B end as "could not start: A; B". The exit code hangs on the same list,
    // so the text and the code always agree.
    std::string reasons;
    for (const std::string& obstacle : obstacles) reasons += (reasons.empty() ? "" : "; ") + obstacle;
    Say(out, "run", obstacles.empty() ? "could start" : "could not start: " + reasons);
    out.flush();
    return obstacles.empty() ? kExitClean : kExitCannotStart;
}

}  // namespace qent::cli
