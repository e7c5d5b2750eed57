// QentSetResourceDefault: the six defaults of one resource's settings file, forced in place of the
// old ones and written crash-safely.
#include <memory>

#include "QentHandleResource.h"
#include "api/engine.h"
#include "settings/set_defaults.h"
#include "writes/writer.h"

// Nothing may escape to the caller: a file that cannot be held in memory is one that cannot be
// read, and it is left as it was.
extern "C" QENT_EXPORT int32_t QENT_CDECL QentSetResourceDefault(const char* resourceDir, const char* resourceName) {
    if (resourceDir == nullptr || resourceName == nullptr) return -1;
    try {
        const std::unique_ptr<qent::writes::Writer> writer = qent::writes::MakeWriter(qent::engine::WriteMode::kReal);
        const qent::engine::SettingsOutcome outcome = qent::ForceSettingsFile(resourceDir, resourceName, *writer);
        if (outcome.failure != qent::engine::WriteFailure::kNone) return -1;
        return qent::SettingChanged(outcome) ? 1 : 0;
    } catch (...) {
        return -1;
    }
}
