#include <cstdarg>
#include <optional>
#include <string>

#include "QentEngCommonLib.h"
#include "hook_argument.h"
#include "io_target.h"
#include "platform/platform.h"
#include "syslog_entry.h"
#include "text/text.h"

CString QentGetParamFromBrenvikHookArg(const char* hookArgument, const char* key) {
    if (hookArgument == nullptr || key == nullptr) return CString();
    const std::string_view value = qent::englib::FindHookArgumentValue(hookArgument, key);
    return CString(value.data(), value.size());
}

int32_t QentGetRegValue(QentRegRoot root, const char* subKey, const char* valueName, CString& value) {
    if (subKey == nullptr || valueName == nullptr) return -1;
    std::optional<std::string> text;
    if (root == QentLocalMachine) text = qent::platform::ReadMachineValue(subKey, valueName);
    if (root == QentCurrentUser) text = qent::platform::ReadUserValue(subKey, valueName);
    if (!text) return -1;
    const std::string& found = *text;
    value.SetString(found.data(), found.size());
    return 0;
}

int32_t QentGetIoTarget(const char* settingsFilePath, CString& target) {
    if (settingsFilePath == nullptr) return -1;
    const std::optional<std::string> content = qent::platform::ReadWholeFile(settingsFilePath);
    if (!content) return -1;
    const std::optional<std::string_view> found = qent::englib::FindIoTarget(*content);
    if (!found) return 0;
    target.SetString(found->data(), found->size());
    return 1;
}

int32_t QentEnglogCommonlibSysLog(int32_t level, int32_t component, uint32_t errorCode, const char* source,
                                  int32_t line, const char* format, ...) {
    const std::string path = qent::platform::SysLogPath();
    if (path.empty()) return -1;
    std::string message;
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        // Callers pass a fixed number of values whether the format uses them or not, so the format
        // cannot be declared printf-checked; it is the caller's own text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        message = qent::text::FormatV(format, arguments);
#pragma GCC diagnostic pop
        va_end(arguments);
    }
    const std::string entry = qent::englib::SysLogEntry(qent::englib::CurrentLocalTime(), level, component, errorCode,
                                                        source != nullptr ? source : "", line, message);
    return qent::platform::AppendToFile(path, entry) ? 0 : -1;
}
