#include <cstdarg>
#include <cstdio>

#include "text/text.h"

namespace qent::text {

std::string Format(const char* format, ...) {
    char buffer[kMessageBytes + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0) return std::string();
    return std::string(buffer, static_cast<size_t>(length) < kMessageBytes ? static_cast<size_t>(length) : kMessageBytes);
}

}  // namespace qent::text
