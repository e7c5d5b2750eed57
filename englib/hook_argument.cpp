#include "hook_argument.h"

namespace qent::englib {

namespace {
// Neither a blank, a tab, '=' nor '"' can be the second byte of a double-byte character in the
// ANSI code pages the host uses, so the text is scanned byte by byte.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kKeyEnds = " \t=";
}  // namespace

std::string_view FindHookArgumentValue(std::string_view argument, std::string_view key) {
    if (key.empty()) return {};
    size_t at = 0;
    for (;;) {
        at = argument.find_first_not_of(kBlanks, at);
        if (at == std::string_view::npos) return {};
        const size_t keyEnd = argument.find_first_of(kKeyEnds, at);
        if (keyEnd == std::string_view::npos) return {};
        if (argument[keyEnd] != '=') {
            at = keyEnd;
            continue;
        }
        const std::string_view itemKey = argument.substr(at, keyEnd - at);
        size_t valueStart = keyEnd + 1;
        size_t valueEnd;
        size_t next;
        if (valueStart < argument.size() && argument[valueStart] == '"') {
            ++valueStart;
            valueEnd = argument.find('"', valueStart);
            if (valueEnd == std::string_view::npos) valueEnd = argument.size();
            next = valueEnd + 1;
        } else {
            valueEnd = argument.find_first_of(kBlanks, valueStart);
            if (valueEnd == std::string_view::npos) valueEnd = argument.size();
            next = valueEnd;
        }
        if (itemKey == key) return argument.substr(valueStart, valueEnd - valueStart);
        if (next >= argument.size()) return {};
        at = next;
    }
}

}  // namespace qent::englib
