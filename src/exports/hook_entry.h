// The hook as the host calls it: one run over the project that the argument string names, whose
// findings reach the host through the callbacks of this call.
#ifndef QENT_EXPORTS_HOOK_ENTRY_H
#define QENT_EXPORTS_HOOK_ENTRY_H

#include <cstdint>

#include "QentHandleResource.h"

namespace qent {

// Reads "INIFILE", "NODES" and "PROJECT" from the argument string and walks the node list twice.
// Every message goes to the callbacks. May throw std::bad_alloc; the export catches it.
void RunHook(const QentWideChar* argumentString, int32_t languageId, ProgressCallback progress, ErrorCallback error);

}  // namespace qent

#endif
