// What a call would use: the settings it reads, the revision file and the query program.
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "api/engine.h"
#include "online/online_query.h"
#include "platform/platform.h"
#include "project/tool_layout.h"
#include "settings/target_check.h"

namespace qent::engine {

namespace {

enum class Store { kMachine, kUser };

// The value, read as the library reads it; a store that cannot be held at all is named in `problem`.
SettingsValue ReadValue(Store store, const char* subKey, const char* name, std::string& problem) {
    // The text starts out absent and stays so when a read throws, so the caller still gets the
    // name and key of a value that could not be read.
    SettingsValue value{name, subKey, std::nullopt};
    try {
        value.text =
            store == Store::kMachine ? platform::ReadMachineValue(subKey, name) : platform::ReadUserValue(subKey, name);
    } catch (const std::length_error&) {
        // Replaces any earlier text: ReadSetup passes the same string to its three reads, so the
        // last one that fails decides what is reported.
        problem = (store == Store::kMachine ? platform::MachineSettingsLocation() : platform::UserSettingsLocation()) +
                  " is too large to be held in memory";
    } catch (const std::bad_alloc&) {
        problem = "memory ran short while the settings were read";
    }
    return value;
}

}  // namespace

Setup ReadSetup() {
    Setup setup;
    try {
        setup.machineStore = platform::MachineSettingsLocation();
        setup.userStore = platform::UserSettingsLocation();
        setup.machineStoreFound = platform::MachineSettingsExist(layout::kGeneralKey);
        setup.userStoreFound = platform::UserSettingsExist(layout::kTargetSelectKey);
        setup.installPath = ReadValue(Store::kMachine, layout::kGeneralKey, "InstallPath", setup.storeProblem);
        setup.ignoreCheckTaskScan =
            ReadValue(Store::kMachine, layout::kGeneralKey, "IgnoreCheckTaskScan", setup.storeProblem);
        setup.sim = ReadValue(Store::kUser, layout::kTargetSelectKey, "Sim", setup.storeProblem);
        if (setup.installPath.text) {
            setup.revisionFile = layout::RevisionFilePath(*setup.installPath.text);
            setup.revisionFileFound = platform::InputFile::Open(setup.revisionFile).has_value();
        }
        setup.simulation = IsSimulationTarget() == 1;
        setup.queryProgramName = kQueryProgram;
        setup.queryProgram = platform::FindProgram(kQueryProgram, setup.queryProgramError);
        setup.sysLog = platform::SysLogPath();
        setup.sysLogFromEnvironment = !platform::EnvironmentValue("QENT_SYSLOG").empty();
    } catch (const std::exception&) {
        if (setup.storeProblem.empty()) setup.storeProblem = "memory ran short while the settings were read";
    }
    return setup;
}

}  // namespace qent::engine
