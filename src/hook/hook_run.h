// One run of the hook over a project: the processor-type list from the INI file, then the resource
// pass and the task pass over the node list. The export QentHandleResource is this run.
#ifndef QENT_HOOK_HOOK_RUN_H
#define QENT_HOOK_HOOK_RUN_H

#include <cstdint>

#include "QentHandleResource.h"

namespace qent {

// Fills the callback slots, reads "INIFILE", "NODES" and "PROJECT" from the argument string and
// walks the node list twice. Every finding goes to the callbacks. May throw std::bad_alloc; the
// export catches it.
void RunHook(const QentWideChar* argumentString, int32_t languageId, ProgressCallback progress, ErrorCallback error);

}  // namespace qent

#endif
