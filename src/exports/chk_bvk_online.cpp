// QentChkBvkOnlineMode: 1 when the query program answers that the host is online, 2 otherwise.
#include "QentHandleResource.h"
#include "api/engine.h"

int32_t QENT_CDECL QentChkBvkOnlineMode(const char* argument) {
    if (argument == nullptr || argument[0] == '\0') return kQentMissingArgument;
    try {
        const qent::engine::OnlineOutcome outcome = qent::engine::QueryOnlineMode(argument);
        return outcome.answer == qent::engine::OnlineAnswer::kOnline ? 1 : 2;
    } catch (...) {
        return 2;
    }
}
