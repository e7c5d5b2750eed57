// QentHandleResource, the hook: one run of the engine over the project that the argument string
// names, whose findings reach the host through the callbacks of this call.
#include <string>

#include "QentHandleResource.h"
#include "engine.h"
#include "host_channel.h"
#include "platform/code_pages.h"

// Nothing may escape to the host: a run that cannot go on for want of memory just ends.
extern "C" QENT_EXPORT void QENT_HOOK_CALL QentHandleResource(const QentWideChar* argumentString, int32_t languageId,
                                                              ProgressCallback progress, ErrorCallback error) {
    try {
        qent::HostChannel host(progress, error);
        const std::string arguments = qent::platform::WideToAnsi(reinterpret_cast<const char16_t*>(argumentString));
        qent::engine::Run(qent::engine::InputsOfArgumentString(arguments), languageId, qent::engine::WriteMode::kReal,
                          host);
    } catch (...) {
    }
}
