// The three settings values that a run reads, as `doctor` and the run's plan look them up.
#ifndef QENT_CLI_SETTINGS_VALUES_H
#define QENT_CLI_SETTINGS_VALUES_H

namespace qent::cli {

struct SettingsValue {
    bool machine;  // the machine's settings (HKEY_LOCAL_MACHINE), else the user's (HKEY_CURRENT_USER)
    const char* subKey;
    const char* name;
};

constexpr SettingsValue kInstallPath{true, "SOFTWARE\\KARVELIN\\Quorvant\\General", "InstallPath"};
constexpr SettingsValue kIgnoreCheckTaskScan{true, "SOFTWARE\\KARVELIN\\Quorvant\\General", "IgnoreCheckTaskScan"};
constexpr SettingsValue kSim{false, "Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext", "Sim"};

// The revision file's place under the tool folder that InstallPath names.
constexpr const char* kRevisionFile = "Bvk\\RevNo.txt";

}  // namespace qent::cli

#endif
