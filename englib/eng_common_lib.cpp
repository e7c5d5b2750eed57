// The exports of the engineering library. None lets an exception out: a caller in another module
// could not catch it, so each export turns a failure into its own result for one.
#include <cstdarg>
#include <optional>
#include <string>

#include "QentEngCommonLib.h"
#include "hook_argument.h"
#include "io_target.h"
#include "platform/platform.h"
#include "syslog_entry.h"
#include "text/text.h"

// A key that cannot be looked up for want of memory has no value.
CString QentGetParamFromBrenvikHookArg(const char* hookArgument, const char* key) {
    if (hookArgument == nullptr || key == nullptr) return CString();
    try {
        const std::string_view value = qent::englib::FindHookArgumentValue(hookArgument, key);
        return CString(value.data(), value.size());
    } catch (...) {
        return CString();
    }
}

int32_t QentGetRegValue(QentRegRoot root, const char* subKey, const char* valueName, CString& value) {
    if (subKey == nullptr || valueName == nullptr) return -1;
    try {
        std::optional<std::string> text;
        if (root == QentLocalMachine) text = qent::platform::ReadMachineValue(subKey, valueName);
        if (root == QentCurrentUser) text = qent::platform::ReadUserValue(subKey, valueName);
        if (!text) return -1;
        const std::string& found = *text;
        value.SetString(found.data(), found.size());
        return 0;
    } catch (...) {
        return -1;
    }
}

// A settings file too large to be held, or memory that runs short, is a file that cannot be read.
int32_t QentGetIoTarget(const char* settingsFilePath, CString& target) {
    if (settingsFilePath == nullptr) return -1;
    try {
        const std::optional<std::string> content = qent::platform::ReadWholeFile(settingsFilePath);
        if (!content) return -1;
        const std::optional<std::string_view> found = qent::englib::FindIoTarget(*content);
        if (!found) return 0;
        target.SetString(found->data(), found->size());
        return 1;
    } catch (...) {
        return -1;
    }
}

int32_t QentEnglogCommonlibSysLog(int32_t level, int32_t component, uint32_t errorCode, const char* source,
                                  int32_t line, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int32_t result = -1;
    try {
        const std::string path = qent::platform::SysLogPath();
        std::string message;
        if (!path.empty() && format != nullptr) {
            // Callers pass a fixed number of values whether the format uses them or not, so the
            // format cannot be declared printf-checked; it is the caller's own text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            message = qent::text::FormatV(format, arguments);
#pragma GCC diagnostic pop
        }
        if (!path.empty()) {
            const std::string entry =
                qent::englib::SysLogEntry(qent::englib::CurrentLocalTime(), level, component, errorCode,
                                          source != nullptr ? source : "", line, message);
            result = qent::platform::AppendToFile(path, entry) ? 0 : -1;
        }
    } catch (...) {
        result = -1;
    }
    va_end(arguments);
    return result;
}
