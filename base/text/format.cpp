/*
 * Builds texts of limited length in two ways. Format passes its arguments to FormatV, which prints
 * through vsnprintf and keeps at most kMessageBytes. Substitute instead puts ready-made strings in
 * place of the markers, in order, and cuts at the caller's limit.
 */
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

std::string Substitute(std::string_view format, const std::string_view* arguments, size_t count, size_t maxBytes) {
    size_t size = format.size();
    for (size_t k = 0; k < count; ++k) size += arguments[k].size();
    std::string text;
    text.reserve(size < maxBytes ? size : maxBytes);
    size_t next = 0;
    for (size_t at = 0; at < format.size() && text.size() < maxBytes; ++at) {
        const char c = format[at];
        const char kind = at + 1 < format.size() ? format[at + 1] : '\0';
        // Any other '%', including one at the very end, is copied as it stands.
        if (c != '%' || (kind != 's' && kind != 'd' && kind != 'u' && kind != '%')) {
            text += c;
            continue;
        }
        ++at;
        // A marker without an argument left vanishes from the text.
        if (kind == '%')
            text += '%';
        else if (next < count)
            text.append(arguments[next++]);
    }
    // The loop checks the limit only before each step, so an argument can overshoot: "ab%s" with
    // "wxyz" and a limit of 5 reaches 6 bytes and is cut to "abwxy".
    if (text.size() > maxBytes) text.resize(maxBytes);
    return text;
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string message = FormatV(format, arguments);
    va_end(arguments);
    return message;
}

}  // namespace qent::text
