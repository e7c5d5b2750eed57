/*
 * Builds the text of a writer's round and recognises it again: the check reads tag and round back
 * from the first line, rebuilds that state and compares all of it, raw or forced.
 */
#include "rewrite_states.h"

#include <cstdio>

#include "platform/platform.h"
#include "settings/resource_defaults.h"

namespace qent::test {

std::string RawState(char tag, int round) {
    std::string text;
    // Between 1 and 40 lines: round 0 gives 1, round 5 gives 36, round 6 gives 1 + 42 % 40 = 3.
    const int lines = 1 + (round * 7) % 40;
    for (int line = 0; line < lines; ++line)
        text += std::string(1, tag) + " " + std::to_string(round) + " " + std::to_string(line) + "\n";
    if (round % 2 == 1) text += "\tBOOL8_OPTION: NO\n";
    return text;
}

bool IsWholeState(std::string_view text) {
    // The first line of a writer's lines names the writer and the round.
    std::string_view first = text;
    if (first.substr(0, 10) == "RESOURCE\r\n") first.remove_prefix(10);
    char tag = 0;
    int round = -1;
    if (std::sscanf(std::string(first.substr(0, first.find('\n'))).c_str(), "%c %d", &tag, &round) != 2 || round < 0)
        return false;
    const std::string raw = RawState(tag, round);
    if (text == raw) return true;
    bool changed = false;
    return text == ForceResourceDefaults(raw, platform::AnsiCodePage(), changed);
}

}  // namespace qent::test
