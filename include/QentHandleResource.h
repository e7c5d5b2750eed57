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

// The exports' names in the export table, as a program that loads the library at run time looks
// them up. The hook goes by its decorated stdcall name on Windows, by its plain name elsewhere; where
// the platform's libraries have ordinals (Windows, as the host takes it), also by its ordinal.
#define QENT_ONLINE_MODE_EXPORT "QentChkBvkOnlineMode"
#define QENT_PROJECT_PATH_EXPORT "QentGetProjectPath"
#define QENT_SET_DEFAULTS_EXPORT "QentSetResourceDefault"
#define QENT_HOOK_ORDINAL 3
#ifdef _WIN32
#define QENT_HOOK_EXPORT "_QentHandleResource@16"
#else
#define QENT_HOOK_EXPORT "QentHandleResource"
#endif

// What the exports answer, each code by what it means to the caller.
// QentSetResourceDefault:
#define QENT_SETTINGS_CHANGED 1    // at least one setting line was replaced or added
#define QENT_SETTINGS_UNCHANGED 0  // no setting line was (line ends may have been rewritten)
#define QENT_SETTINGS_FAILED (-1)  // a null argument, or a file that cannot be opened, read or rewritten
// QentChkBvkOnlineMode:
#define QENT_ONLINE 1      // the query program answers that the host is online
#define QENT_NOT_ONLINE 2  // it answers otherwise, or gives no answer
// QentGetProjectPath:
#define QENT_PROJECT_PATH_FOUND 0         // the output holds the project directory
#define QENT_PROJECT_PATH_NOT_FOUND (-1)  // the path holds no "\C\<configuration>\"
// QentChkBvkOnlineMode and QentGetProjectPath: a null or empty argument.
#define QENT_MISSING_ARGUMENT 0x90001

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

// Each export as a program that loads the library at run time finds it (QENT_..._EXPORT).
typedef void(QENT_HOOK_CALL* QentHandleResourceFunction)(const QentWideChar* argumentString, int32_t languageId,
                                                         ProgressCallback progress, ErrorCallback error);
typedef int32_t(QENT_CDECL* QentSetResourceDefaultFunction)(const char* resourceDir, const char* resourceName);
typedef int32_t(QENT_CDECL* QentChkBvkOnlineModeFunction)(const char* argument);

// Forces the six default settings of `<resourceDir>\<resourceName>.SET`: QENT_SETTINGS_CHANGED,
// QENT_SETTINGS_UNCHANGED or QENT_SETTINGS_FAILED (the file then keeps its bytes).
QENT_EXPORT int32_t QENT_CDECL QentSetResourceDefault(const char* resourceDir, const char* resourceName);

// Asks the query program whether the host is online: QENT_ONLINE, QENT_NOT_ONLINE or
// QENT_MISSING_ARGUMENT.
QENT_EXPORT int32_t QENT_CDECL QentChkBvkOnlineMode(const char* argument);

#ifdef __cplusplus
// The project directory in front of "\C\<configuration>\" in `path`: QENT_PROJECT_PATH_FOUND
// and `projectPath` set, QENT_PROJECT_PATH_NOT_FOUND or QENT_MISSING_ARGUMENT (`projectPath` then
// left as it was). C++ only: the answer is written into the caller's CString.
QENT_EXPORT int32_t QENT_CDECL QentGetProjectPath(const char* configuration, const char* path, CString& projectPath);
typedef int32_t(QENT_CDECL* QentGetProjectPathFunction)(const char* configuration, const char* path,
                                                        CString& projectPath);
}
#endif

#endif
