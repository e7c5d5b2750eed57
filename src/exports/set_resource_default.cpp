// QentSetResourceDefault: the six defaults of one resource's settings file, forced in place of the
// old ones and written crash-safely.
#include "QentHandleResource.h"
#include "engine.h"

// Nothing may escape to the caller: a file that cannot be held in memory is one that cannot be
// read, and it is left as it was. The caller sees only the result code, so the call keeps no copy
// of the file's bytes.
extern "C" QENT_EXPORT int32_t QENT_CDECL QentSetResourceDefault(const char* resourceDir, const char* resourceName) {
    if (resourceDir == nullptr || resourceName == nullptr) return QENT_SETTINGS_FAILED;
    try {
        const qent::engine::SettingsOutcome outcome = qent::engine::SetResourceDefaults(
            resourceDir, resourceName, qent::engine::WriteMode::kReal, qent::engine::ChangeBytes::kNotKept);
        if (outcome.failure != qent::engine::WriteFailure::kNone) return QENT_SETTINGS_FAILED;
        return qent::engine::SettingChanged(outcome) ? QENT_SETTINGS_CHANGED : QENT_SETTINGS_UNCHANGED;
    } catch (...) {
        return QENT_SETTINGS_FAILED;
    }
}
