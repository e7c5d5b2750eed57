// The library as qent reaches it: loaded at run time from qent's own folder (or a path given),
// its four exports found as the host and the maker's tools find them.
#ifndef QENT_CLI_LIBRARY_H
#define QENT_CLI_LIBRARY_H

#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"

namespace qent::cli {

using OnlineModeFunction = int32_t(QENT_CDECL*)(const char* argument);
using ProjectPathFunction = int32_t(QENT_CDECL*)(const char* configuration, const char* path, CString& projectPath);
using SetDefaultsFunction = int32_t(QENT_CDECL*)(const char* resourceDir, const char* resourceName);
using HookFunction = void(QENT_HOOK_CALL*)(const QentWideChar* argumentString, int32_t languageId,
                                           ProgressCallback progress, ErrorCallback error);

struct HandleResourceExports {
    OnlineModeFunction onlineMode;
    ProjectPathFunction projectPath;
    HookFunction hook;  // QENT_HOOK_EXPORT; on Windows ordinal 3, in the stdcall convention
    SetDefaultsFunction setDefaults;
    platform::Module library;  // loaded for the rest of the process
};

// Loads the library at `path` (UTF-8; empty: the one that came with this program) and finds its four
// exports. Nothing when either fails; `error` then says why. The library stays loaded.
std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error);

// The file that the loaded library's exports came from (UTF-8), and its version: on Windows the
// file version of its version resource, on Linux the version in the name of the real file behind
// the library's names (libQentHandleResource.so.1.0.0.1). Empty texts when it cannot be told.
struct LibraryIdentity {
    std::string file;
    std::string version;
};
LibraryIdentity IdentifyLibrary(const HandleResourceExports& exports);

}  // namespace qent::cli

#endif
