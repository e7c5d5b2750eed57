/*
 * Builds printf-style messages in a fixed buffer and cuts them at kMessageBytes bytes.
 */
#include <cstdarg>
#include <cstdio>

#include "text/text.h"

namespace qent::text {

std::string FormatV(const char* format, va_list arguments) {
    char buffer[kMessageBytes + 1];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0) return std::string();
    // vsnprintf returns the length the whole message would have had, which can exceed the buffer,
    // so the count is capped before the bytes are copied.
    return std::string(buffer, static_cast<size_t>(length) < kMessageBytes ? static_cast<size_t>(length) : kMessageBytes);
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string message = FormatV(format, arguments);
    va_end(arguments);
    return message;
}

}  // namespace qent::text
