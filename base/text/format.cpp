#include <cstdarg>
#include <cstdio>

#include "text/text.h"

namespace qent::text {

std::string FormatV(const char* format, va_list arguments) {
    char buffer[kMessageBytes + 1];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0) return std::string();
    // vsnprintf gives the length the whole text would have had; the buffer holds its first part.
    const size_t kept = static_cast<size_t>(length) < kMessageBytes ? static_cast<size_t>(length) : kMessageBytes;
    return std::string(buffer, kept);
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string message = FormatV(format, arguments);
    va_end(arguments);
    return message;
}

}  // namespace qent::text
