// QentEngCommonLib: the maker's engineering library. Hook-argument parsing, settings-store reads,
// the I/O target lookup of a resource settings file, and the engineering system log.
#ifndef QENT_ENG_COMMON_LIB_H
#define QENT_ENG_COMMON_LIB_H

#ifndef __cplusplus
#error "the engineering library's calls are C++ functions: from C, include QentHandleResource.h alone"
#endif

#include <cstdint>

#include "QentString.h"

#if defined(_WIN32) && defined(QENT_BUILDING_ENGLIB)
#define QENT_ENGLIB_API __declspec(dllexport)
#elif defined(_WIN32)
#define QENT_ENGLIB_API __declspec(dllimport)
#else
#define QENT_ENGLIB_API __attribute__((visibility("default")))
#endif

// The two roots of the settings store: the registry's HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
enum QentRegRoot : int32_t {
    QentLocalMachine = 0,
    QentCurrentUser = 1,
};

// C++ linkage: the value comes back as a string object, which C linkage cannot carry.

// The value of the first item `key="value"` or `key=value` of a hook argument string; empty text
// when there is none.
QENT_ENGLIB_API CString QentGetParamFromBrenvikHookArg(const char* hookArgument, const char* key);

// 0 and the value's text in `value`, or -1 when the value cannot be read (`value` is then untouched).
QENT_ENGLIB_API int32_t QentGetRegValue(QentRegRoot root, const char* subKey, const char* valueName, CString& value);

// 1 and the target text in `target` when the settings file defines an I/O target, 0 when it does
// not, -1 when it cannot be read.
QENT_ENGLIB_API int32_t QentGetIoTarget(const char* settingsFilePath, CString& target);

// Appends one entry to the engineering system log; 0 when written, -1 when not.
QENT_ENGLIB_API int32_t QentEnglogCommonlibSysLog(int32_t level, int32_t component, uint32_t errorCode,
                                                  const char* source, int32_t line, const char* format, ...);

#endif
