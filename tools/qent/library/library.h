// The library as qent reaches it: loaded at run time from qent's own folder (or a path given),
// its four exports found as the host and the maker's tools find them.
#ifndef QENT_CLI_LIBRARY_H
#define QENT_CLI_LIBRARY_H

#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"

namespace qent::cli {

struct HandleResourceExports {
    QentChkBvkOnlineModeFunction onlineMode;
    QentGetProjectPathFunction projectPath;
    QentHandleResourceFunction hook;  // QENT_HOOK_EXPORT; on Windows ordinal 3, in the stdcall convention
    QentSetResourceDefaultFunction setDefaults;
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
