// The four exports of QentHandleResource, as the host engineering tool and the maker's other
// tools call them.
//
// C and C++: three exports are C calls and compile from C (C99) as well. QentGetProjectPath
// answers in the caller's CString, a C++ class, so only C++ sees it (the #ifdef __cplusplus
// block at the end).
#ifndef QENT_HANDLE_RESOURCE_H
#define QENT_HANDLE_RESOURCE_H

#ifdef __cplusplus
#include <cstdint>

#include "QentString.h"
#else
#include <stddef.h>
#include <stdint.h>
#endif

#ifdef _WIN32
typedef wchar_t QentWideChar;  // UTF-16 code unit, as the host passes it
#define QENT_HOOK_CALL __stdcall
#define QENT_CDECL __cdecl
#elif defined(__cplusplus)
typedef char16_t QentWideChar;
#define QENT_HOOK_CALL
#define QENT_CDECL
#else
typedef uint_least16_t QentWideChar;  // what C11 calls char16_t
#define QENT_HOOK_CALL
#define QENT_CDECL
#endif

#if defined(_WIN32)
#define QENT_EXPORT  // the .def file alone decides what the DLL exports
#elif defined(QENT_BUILDING_LIBRARY)
#define QENT_EXPORT __attribute__((visibility("default")))
#else
#define QENT_EXPORT
#endif

// The hook as a program that loads the library finds it: by its ordinal where the platform's
// libraries have ordinals (Windows, as the host takes it), and by its exported name, decorated on
// Windows, where it uses the stdcall convention.
#define QENT_HOOK_ORDINAL 3
#ifdef _WIN32
#define QENT_HOOK_EXPORT_NAME "_QentHandleResource@16"
#else
#define QENT_HOOK_EXPORT_NAME "QentHandleResource"
#endif

// Result codes shared by the exports.
#ifdef __cplusplus
enum : int32_t {
    kQentMissingArgument = 0x90001,
};
#else
enum {
    kQentMissingArgument = 0x90001,
};
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The host's callbacks; both are called in the caller-cleans convention and their results unused.
typedef void(QENT_CDECL* ProgressCallback)(const QentWideChar* message, int32_t position, int32_t range,
                                           int32_t* status);
typedef void(QENT_CDECL* ErrorCallback)(const QentWideChar* message, const QentWideChar* empty1,
                                        const QentWideChar* empty2, int32_t zero, int32_t code);

// The hook: one run over the project named by `argumentString`. Exported on Windows as
// `_QentHandleResource@16`.
QENT_EXPORT void QENT_HOOK_CALL QentHandleResource(const QentWideChar* argumentString, int32_t languageId,
                                                   ProgressCallback progress, ErrorCallback error);

// Forces the six default settings of `<resourceDir>\<resourceName>.SET`: 1 changed, 0 unchanged,
// -1 on a null argument or a file that cannot be opened, read or rewritten (it then keeps its bytes).
QENT_EXPORT int32_t QENT_CDECL QentSetResourceDefault(const char* resourceDir, const char* resourceName);

// Asks the query program whether the host is online: 1 online, 2 not (or no answer),
// kQentMissingArgument for a null or empty argument.
QENT_EXPORT int32_t QENT_CDECL QentChkBvkOnlineMode(const char* argument);

#ifdef __cplusplus
// The project directory in front of "\C\<configuration>\" in `path`: 0 and `projectPath` set,
// -1 when there is no such marker, kQentMissingArgument for a null or empty argument. C++ only:
// the answer is written into the caller's CString.
QENT_EXPORT int32_t QENT_CDECL QentGetProjectPath(const char* configuration, const char* path, CString& projectPath);
}
#endif

#endif
