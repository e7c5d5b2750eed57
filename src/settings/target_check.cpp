#include "settings/target_check.h"

#include <cstring>
#include <string>

#include "QentEngCommonLib.h"
#include "text/tool_layout.h"

namespace qent {

int32_t IsSimulationTarget() {
    CString sim;
    // Any answer but -1 counts as read: the library may one day answer with other codes.
    if (QentGetRegValue(QentCurrentUser, text::kTargetSelectKey, "Sim", sim) == -1) return 0;
    return std::strcmp(sim.GetString(), "TRUE") == 0 ? 1 : 0;
}

int32_t CheckTargetDefinition(const char* resourceDir, const char* resourceName) {
    if (resourceDir == nullptr || resourceName == nullptr) return -1;
    const std::string settingsFile = text::ResourceSettingsPath(resourceDir, resourceName);
    CString target;
    const int32_t defined = QentGetIoTarget(settingsFile.c_str(), target);
    // The target is looked up even when simulation makes it unneeded.
    if (IsSimulationTarget() == 1) return 0;
    return defined == 1 ? 0 : -1;
}

}  // namespace qent
