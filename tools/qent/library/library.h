// The library as qent reaches it: loaded at run time from qent's own folder (or a path given),
// its four exports found as the host and the maker's tools find them, by the names that
// QentHandleResource.h gives them (QENT_..._EXPORT). Also the few other things
// qent needs from the operating system; library_win32.cpp and library_posix.cpp implement them.
#ifndef QENT_CLI_LIBRARY_H
#define QENT_CLI_LIBRARY_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"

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

// This program's arguments in UTF-8, whatever the code page of the system.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes a console show the UTF-8 text that qent writes.
void PrepareOutput();

// Whether standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();

// A UTF-8 path as the library opens it: on Linux a backslash is a separator too.
std::filesystem::path FileSystemPath(const std::string& path);

// Which build this is, in words.
std::string BuildDescription();

// Why the library could not convert text in the ANSI code page that the environment selects (on
// Linux QENT_ACP names one this build lacks, or no number); nothing when it can.
std::optional<std::string> CodePageProblem();

// Where the ANSI code page comes from, in words.
std::string CodePageOrigin();

}  // namespace qent::cli

#endif
