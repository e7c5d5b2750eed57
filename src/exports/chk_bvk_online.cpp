// QentChkBvkOnlineMode: online when the query program answers that the host is online, not online
// otherwise.
#include "QentHandleResource.h"
#include "engine.h"

int32_t QENT_CDECL QentChkBvkOnlineMode(const char* argument) {
    if (argument == nullptr || argument[0] == '\0') return QENT_MISSING_ARGUMENT;
    try {
        const qent::engine::OnlineOutcome outcome = qent::engine::QueryOnlineMode(argument);
        return outcome.answer == qent::engine::OnlineAnswer::kOnline ? QENT_ONLINE : QENT_NOT_ONLINE;
    } catch (...) {
        return QENT_NOT_ONLINE;
    }
}
