#include "exports/hook_entry.h"

#include <memory>
#include <string>

#include "api/engine.h"
#include "exports/host_channel.h"
#include "platform/platform.h"
#include "run/run.h"
#include "writes/writer.h"

namespace qent {

void RunHook(const QentWideChar* argumentString, int32_t languageId, ProgressCallback progress, ErrorCallback error) {
    HostChannel host(progress, error);
    const std::string arguments = platform::WideToAnsi(reinterpret_cast<const char16_t*>(argumentString));
    const engine::RunInputs inputs = engine::InputsOfArgumentString(arguments);
    // The host learns of the run only through its messages: the writer keeps no changes.
    const std::unique_ptr<writes::Writer> writer = writes::MakeWriter(engine::WriteMode::kReal);
    engine::RunOutcome outcome;
    RunProject(inputs, languageId, *writer, host, outcome);
}

}  // namespace qent

// Nothing may escape to the host: a run that cannot go on for want of memory just ends.
extern "C" QENT_EXPORT void QENT_HOOK_CALL QentHandleResource(const QentWideChar* argumentString, int32_t languageId,
                                                              ProgressCallback progress, ErrorCallback error) {
    try {
        qent::RunHook(argumentString, languageId, progress, error);
    } catch (...) {
    }
}
