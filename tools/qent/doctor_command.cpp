// `qent doctor`: what a run would use, as the engine finds it without running anything.
#include <iomanip>
#include <vector>

#include "commands.h"
#include "engine.h"
#include "exit_codes.h"
#include "library.h"
#include "platform/platform.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

// The label and its colon are padded to 21 columns, so the texts line up: "build:" has 6
// characters and gets 15 blanks. The width holds for the next output only, so `text` is never
// padded. A label that fills all 21 columns with its colon would touch its text.
void Say(std::ostream& out, const std::string& what, const std::string& text) {
    out << std::left << std::setw(21) << (what + ":") << text << "\n";
}

// Keeps "not set" apart from "set to an empty text": the first gives nothing, the second an empty
// string, which Quoted then shows as a visible pair of quotes.
std::optional<std::string> TextOf(const engine::SettingsValue& value) {
    if (!value.text) return std::nullopt;
    return AnsiToUtf8(*value.text);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Only reports: nothing here counts as an obstacle, so no value of these settings changes the exit
// code.
void SaySettings(std::ostream& out, const engine::Setup& setup) {
    Say(out, "machine settings", AnsiToUtf8(setup.machineStore) + ", key " + AnsiToUtf8(setup.installPath.where));
    Say(out, "user settings", AnsiToUtf8(setup.userStore) + ", key " + AnsiToUtf8(setup.sim.where));
    const std::optional<std::string> installPath = TextOf(setup.installPath);
    Say(out, setup.installPath.name,
        installPath ? Quoted(*installPath) : "not set: the run copies no revision file into the resources");
    // Presence alone decides which message is shown. Even an empty text, or one such as "0", is
    // reported as set.
    const std::optional<std::string> ignore = TextOf(setup.ignoreCheckTaskScan);
    Say(out, setup.ignoreCheckTaskScan.name,
        ignore ? Quoted(*ignore) + ": set, so the run examines no task" : "not set: the run examines every task");
    // The unset case is tested first because `*sim` may only be read when there is a text. Whether
    // the text means simulation is taken from `setup.simulation`, not judged again here.
    const std::optional<std::string> sim = TextOf(setup.sim);
    Say(out, setup.sim.name,
        !sim               ? "not set: the I/O target of each resource is checked"
        : setup.simulation ? Quoted(*sim) + ": simulation, no I/O target is needed"
                           : Quoted(*sim) + ": not TRUE, the I/O target of each resource is checked");
}

void SayFiles(std::ostream& out, const engine::Setup& setup) {
    // An empty path means that there is no place to look, which is told apart from a path that is
    // known but has no file behind it.
    if (setup.revisionFile.empty())
        Say(out, "revision file", "none, as InstallPath is not set");
    else
        Say(out, "revision file",
            AnsiToUtf8(setup.revisionFile) +
                (setup.revisionFileFound ? ": found" : ": not found, so no resource gets a copy"));
    // The error number is read only where no program was found. A missing program is reported but
    // does not stop a run.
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
    // The full reason goes on the "library" line, while the obstacle stays short because it is
    // repeated in the closing "run" line.
    if (!library) {
        Say(out, "library", "not loaded: " + loadError);
        obstacles.push_back("the library could not be loaded");
        return;
    }
    const LibraryIdentity identity = IdentifyLibrary(*library);
    Say(out, "library", identity.file + ": loaded, with its four exports");
    Say(out, "library version", identity.version.empty() ? "not known" : identity.version);
}

}  // namespace

// Goes on after each problem, so that one call shows everything that stands in the way. Each
// problem that prevents a run is added to `obstacles`, and that list alone decides the last line
// and the exit code.
int Doctor(const std::string& libraryPath, std::ostream& out, std::ostream& err) {
    std::vector<std::string> obstacles;
    Say(out, "build", BuildDescription());
    if (const std::optional<std::string> problem = CodePageProblem()) {
        Say(out, "code page", *problem);
        obstacles.push_back(*problem);
    } else {
        Say(out, "code page", std::to_string(platform::AnsiCodePage()) + ", " + CodePageOrigin());
    }
    // Read once, so that the settings and the files below describe the same state.
    const engine::Setup setup = engine::ReadSetup();
    if (!setup.storeProblem.empty()) {
        Say(out, "settings store", AnsiToUtf8(setup.storeProblem));
        obstacles.push_back(AnsiToUtf8(setup.storeProblem));
        err << "qent: " << obstacles.back() << "\n";
    }
    SaySettings(out, setup);
    SayFiles(out, setup);
    SayLibrary(out, libraryPath, obstacles);

    // Joins the obstacles with "; " between them and none in front: "a" and "b" become "a; b".
    std::string reasons;
    for (const std::string& obstacle : obstacles) reasons += (reasons.empty() ? "" : "; ") + obstacle;
    Say(out, "run", obstacles.empty() ? "could start" : "could not start: " + reasons);
    out.flush();
    return obstacles.empty() ? kExitClean : kExitCannotStart;
}

}  // namespace qent::cli
