// The three settings values that a run reads, as `doctor` and the run's plan look them up.
#ifndef QENT_CLI_SETTINGS_VALUES_H
#define QENT_CLI_SETTINGS_VALUES_H

#include "project/tool_layout.h"

namespace qent::cli {

struct SettingsValue {
    bool machine;  // the machine's settings (HKEY_LOCAL_MACHINE), else the user's (HKEY_CURRENT_USER)
    const char* subKey;
    const char* name;
};

constexpr SettingsValue kInstallPath{true, text::kGeneralKey, "InstallPath"};
constexpr SettingsValue kIgnoreCheckTaskScan{true, text::kGeneralKey, "IgnoreCheckTaskScan"};
constexpr SettingsValue kSim{false, text::kTargetSelectKey, "Sim"};

}  // namespace qent::cli

#endif
