// One call of a loaded library's hook, with callbacks that hand each message on as it comes.
#ifndef QENT_CLI_HOOK_CALL_H
#define QENT_CLI_HOOK_CALL_H

#include <cstdint>
#include <functional>
#include <string>

#include "library/library.h"
#include "report/report.h"

namespace qent::cli {

// Calls the hook with `argumentString` (UTF-8) and hands every message to `take` as a progress or
// error entry with its text in UTF-8 (and nothing else: the host's callbacks carry no more), while
// the hook runs. An exception from `take` is held while the hook runs on and thrown when it
// returns: none may pass through the library. Calls must not overlap.
void CallHook(const HandleResourceExports& library, const std::string& argumentString, int32_t languageId,
              const std::function<void(Entry)>& take);

}  // namespace qent::cli

#endif
