#include "settings/target_check.h"

#include <cstring>
#include <memory>
#include <string>

#include "QentEngCommonLib.h"
#include "io_target.h"
#include "project/tool_layout.h"
#include "writes/real_writer.h"

namespace qent {

namespace {

// QentGetIoTarget's answer for the file, or the parser's for the bytes planned for it.
int32_t IoTargetOf(const std::string& settingsFile, const writes::Writer& writer) {
    const std::shared_ptr<const std::string> planned = writer.Planned(settingsFile);
    if (planned) return englib::FindIoTarget(*planned) ? 1 : 0;
    CString target;
    const int32_t found = QentGetIoTarget(settingsFile.c_str(), target);
    writer.Opened(settingsFile, found != -1);
    return found;
}

}  // namespace

int32_t IsSimulationTarget() {
    CString sim;
    // Any answer but -1 counts as read: the library may one day answer with other codes.
    if (QentGetRegValue(QentCurrentUser, layout::kTargetSelectKey, "Sim", sim) == -1) return 0;
    return std::strcmp(sim.GetString(), "TRUE") == 0 ? 1 : 0;
}

int32_t CheckTargetDefinition(const char* resourceDir, const char* resourceName) {
    return CheckTargetDefinition(resourceDir, resourceName, writes::RealWriter());
}

int32_t CheckTargetDefinition(const char* resourceDir, const char* resourceName, const writes::Writer& writer) {
    if (resourceDir == nullptr || resourceName == nullptr) return -1;
    const int32_t defined = IoTargetOf(layout::ResourceSettingsPath(resourceDir, resourceName), writer);
    // The target is looked up even when simulation makes it unneeded.
    if (IsSimulationTarget() == 1) return 0;
    return defined == 1 ? 0 : -1;
}

}  // namespace qent
