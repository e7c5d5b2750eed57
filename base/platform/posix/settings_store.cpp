// The settings stores of the Linux build: two INI-style files in place of the registry's machine
// and user hives.
#include <sys/stat.h>

#include <string>

#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"
#include "text/store_text.h"

namespace qent::platform {

namespace {

// The store files are named by the environment, in the file system's own encoding, so they are
// opened as they stand rather than as narrow ANSI paths.
std::optional<std::string> ReadStoreFile(const std::string& nativePath, const char* subKey, const char* name) {
    if (nativePath.empty()) return std::nullopt;
    const std::optional<std::string> content = ReadNativeFile(nativePath.c_str());
    if (!content) return std::nullopt;
    return text::FindStoreValue(*content, subKey, name, AnsiCodePage());
}

std::string MachineStorePath() {
    const std::string chosen = EnvironmentValue("QENT_MACHINE_SETTINGS");
    return chosen.empty() ? "/etc/qent/machine.ini" : chosen;
}

std::string UserStorePath() {
    if (std::string chosen = EnvironmentValue("QENT_USER_SETTINGS"); !chosen.empty()) return chosen;
    const std::string folder = XdgFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : folder + "/qent/user.ini";
}

bool IsStoreFile(const std::string& nativePath) {
    struct stat status;
    return !nativePath.empty() && stat(nativePath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::optional<std::string> ReadMachineValue(const char* subKey, const char* name) {
    if (detail::PlatformCallFails(PlatformCall::kStoreRead, name)) return std::nullopt;
    return ReadStoreFile(MachineStorePath(), subKey, name);
}

std::optional<std::string> ReadUserValue(const char* subKey, const char* name) {
    if (detail::PlatformCallFails(PlatformCall::kStoreRead, name)) return std::nullopt;
    return ReadStoreFile(UserStorePath(), subKey, name);
}

std::string MachineSettingsLocation() {
    return "the store file " + MachineStorePath();
}

std::string UserSettingsLocation() {
    const std::string path = UserStorePath();
    return path.empty() ? "no store file (neither QENT_USER_SETTINGS nor HOME is set)" : "the store file " + path;
}

// A file holds the sub-keys of its store, so the one file answers for every sub-key.
bool MachineSettingsExist(const char* /*subKey*/) {
    return IsStoreFile(MachineStorePath());
}

bool UserSettingsExist(const char* /*subKey*/) {
    return IsStoreFile(UserStorePath());
}

}  // namespace qent::platform
