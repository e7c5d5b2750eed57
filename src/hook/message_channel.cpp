#include "hook/message_channel.h"

#include <array>
#include <cstdarg>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "text/text.h"

namespace qent {

ProgressCallback ProgressCallbackSlot = nullptr;
ErrorCallback ErrorCallbackSlot = nullptr;
int32_t ProgressStep = 0;
int32_t ProgressStatus = 0;

namespace {

constexpr int32_t kProgressRange = 100;

// The host's two "empty" arguments of an error report point at one and the same text.
const QentWideChar kEmptyText[1] = {0};

// The platform converts to UTF-16 code units; the host's type for them differs by compiler.
const QentWideChar* AsHostText(const char16_t* text) {
    return reinterpret_cast<const QentWideChar*>(text);
}

void DeliverError(int32_t code, const std::string& message) {
    const ErrorCallback callback = ErrorCallbackSlot;
    if (callback == nullptr) return;
    const int needed = platform::MultiByteToWide(platform::kAnsiCodePage, message.c_str(), -1, nullptr, 0);
    if (needed <= 0) return;
    const std::unique_ptr<char16_t[]> wide(new (std::nothrow) char16_t[static_cast<size_t>(needed)]);
    if (!wide) return;
    if (platform::MultiByteToWide(platform::kAnsiCodePage, message.c_str(), -1, wide.get(), needed) == 0) return;
    callback(AsHostText(wide.get()), kEmptyText, kEmptyText, 0, code);
}

void DeliverProgress(const std::string& message) {
    const ProgressCallback callback = ProgressCallbackSlot;
    if (callback == nullptr) return;
    // The narrow text is at most 2047 bytes, and no byte converts to more than one UTF-16 unit, so
    // a buffer of its length plus the terminator always holds it.
    const size_t length = std::char_traits<char>::length(message.c_str());
    std::array<char16_t, text::kMessageBytes + 1> wide;
    wide[0] = 0;
    const int converted = platform::MultiByteToWide(platform::kThreadAnsiCodePage, message.c_str(), -1, wide.data(),
                                                    static_cast<int>(length + 1));
    callback(converted != 0 ? AsHostText(wide.data()) : nullptr, 10 * ProgressStep, kProgressRange, &ProgressStatus);
}

// The narrow message, or nothing when there is no heap room for it.
std::optional<std::string> FormatReport(const char* format, va_list arguments)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 0)))
#endif
    ;

std::optional<std::string> FormatReport(const char* format, va_list arguments) {
    try {
        return text::FormatV(format, arguments);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

void ReportError(int32_t code, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::optional<std::string> message = FormatReport(format, arguments);
    va_end(arguments);
    if (message) DeliverError(code, *message);
}

void ReportProgress(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::optional<std::string> message = FormatReport(format, arguments);
    va_end(arguments);
    if (message) DeliverProgress(*message);
}

}  // namespace qent
