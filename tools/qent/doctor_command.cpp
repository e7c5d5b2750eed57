// `qent doctor`: what a run would use, found without running it.
#include <iomanip>
#include <vector>

#include "commands.h"
#include "exit_codes.h"
#include "online/online_query.h"
#include "platform/platform.h"
#include "settings_values.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

void Say(std::ostream& out, const std::string& what, const std::string& text) {
    out << std::left << std::setw(21) << (what + ":") << text << "\n";
}

std::optional<std::string> ValueOf(const SettingsValue& value) {
    const std::optional<std::string> text = value.machine ? platform::ReadMachineValue(value.subKey, value.name)
                                                          : platform::ReadUserValue(value.subKey, value.name);
    if (!text) return std::nullopt;
    return AnsiToUtf8(*text);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void SaySettings(std::ostream& out, const std::optional<std::string>& installPath) {
    Say(out, "machine settings", platform::MachineSettingsLocation() + ", key " + kInstallPath.subKey);
    Say(out, "user settings", platform::UserSettingsLocation() + ", key " + kSim.subKey);
    Say(out, kInstallPath.name,
        installPath ? Quoted(*installPath) : "not set: the run copies no revision file into the resources");
    const std::optional<std::string> ignore = ValueOf(kIgnoreCheckTaskScan);
    Say(out, kIgnoreCheckTaskScan.name,
        ignore ? Quoted(*ignore) + ": set, so the run examines no task" : "not set: the run examines every task");
    const std::optional<std::string> sim = ValueOf(kSim);
    Say(out, kSim.name,
        !sim             ? "not set: the I/O target of each resource is checked"
        : *sim == "TRUE" ? Quoted(*sim) + ": simulation, no I/O target is needed"
                         : Quoted(*sim) + ": not TRUE, the I/O target of each resource is checked");
}

void SayRevisionFile(std::ostream& out, const std::optional<std::string>& installPath) {
    if (!installPath) {
        Say(out, "revision file", "none, as InstallPath is not set");
        return;
    }
    const std::string file = text::RevisionFilePath(Utf8ToAnsi(*installPath));
    const bool found = platform::ReadWholeFile(file).has_value();
    Say(out, "revision file", AnsiToUtf8(file) + (found ? ": found" : ": not found, so no resource gets a copy"));
}

void SayQueryProgram(std::ostream& out) {
    uint32_t error = 0;
    const std::optional<std::string> program = platform::FindProgram(kQueryProgram, error);
    Say(out, "query program",
        program ? AnsiToUtf8(*program)
                : std::string(kQueryProgram) + " not found (error " + std::to_string(error) +
                      "): online-mode gets no answer");
}

void SaySysLog(std::ostream& out) {
    const std::string chosen = platform::EnvironmentValue("QENT_SYSLOG");
    const std::string log = platform::SysLogPath();
    Say(out, "system log",
        log.empty() ? "nowhere: neither QENT_SYSLOG nor the default's folder is set"
                    : AnsiToUtf8(log) + (chosen.empty() ? "" : " (QENT_SYSLOG)"));
}

}  // namespace

int Doctor(const std::string& libraryPath, std::ostream& out) {
    std::vector<std::string> obstacles;
    Say(out, "build", BuildDescription());
    if (const std::optional<std::string> problem = CodePageProblem()) {
        Say(out, "code page", *problem);
        obstacles.push_back(*problem);
    } else {
        Say(out, "code page", std::to_string(platform::AnsiCodePage()) + ", " + CodePageOrigin());
    }
    const std::optional<std::string> installPath = ValueOf(kInstallPath);
    SaySettings(out, installPath);
    SayRevisionFile(out, installPath);
    SayQueryProgram(out);
    SaySysLog(out);

    std::string loadError;
    const std::optional<HandleResourceExports> library = LoadHandleResource(libraryPath, loadError);
    if (library) {
        const LibraryIdentity identity = IdentifyLibrary(*library);
        Say(out, "library", identity.file + ": loaded, with its four exports");
        Say(out, "library version", identity.version.empty() ? "not known" : identity.version);
    } else {
        Say(out, "library", "not loaded: " + loadError);
        obstacles.push_back("the library could not be loaded");
    }

    if (obstacles.empty()) {
        Say(out, "run", "could start");
        return kExitClean;
    }
    std::string reasons;
    for (const std::string& obstacle : obstacles) reasons += (reasons.empty() ? "" : "; ") + obstacle;
    Say(out, "run", "could not start: " + reasons);
    return kExitCannotStart;
}

}  // namespace qent::cli
