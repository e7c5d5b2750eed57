// The rules of a Windows command line, shared by both builds: the Windows build quotes the
// arguments it passes, the Linux build also splits a command line into the argument vector.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "text/text.h"

namespace qent::platform {

namespace {

// The byte length of the character that starts at `at`: a lead byte takes its trail byte along,
// unless the text ends there.
size_t CharacterLength(std::string_view text, size_t at, unsigned codePage) {
    return (text::IsLeadByte(codePage, static_cast<unsigned char>(text[at])) && at + 1 < text.size()) ? 2 : 1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string QuoteArgument(std::string_view argument, unsigned codePage) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (size_t at = 0; at < argument.size();) {
        const size_t length = CharacterLength(argument, at, codePage);
        const char c = argument[at];
        if (length == 1 && c == '\\') {
            ++backslashes;
            quoted += c;
        } else if (length == 1 && c == '"') {
            // The run before the quote doubled, and one more backslash makes the quote literal.
            quoted.append(backslashes + 1, '\\');
            quoted += c;
            backslashes = 0;
        } else {
            backslashes = 0;
            quoted.append(argument.substr(at, length));
        }
        at += length;
    }
    // A run at the end would otherwise escape the closing quote.
    quoted.append(backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine, unsigned codePage) {
    std::vector<std::string> arguments;
    size_t at = 0;

    // The program: quotes group, backslashes are plain characters.
    std::string program;
    bool quoted = false;
    while (at < commandLine.size() && (quoted || !IsBlank(commandLine[at]))) {
        const size_t length = CharacterLength(commandLine, at, codePage);
        if (length == 1 && commandLine[at] == '"')
            quoted = !quoted;
        else
            program.append(commandLine.substr(at, length));
        at += length;
    }
    arguments.push_back(program);

    for (;;) {
        while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
        if (at >= commandLine.size()) break;
        std::string argument;
        quoted = false;
        while (at < commandLine.size() && (quoted || !IsBlank(commandLine[at]))) {
            const size_t length = CharacterLength(commandLine, at, codePage);
            const char c = commandLine[at];
            if (length == 1 && c == '\\') {
                size_t run = 0;
                while (at < commandLine.size() && commandLine[at] == '\\') ++run, ++at;
                if (at < commandLine.size() && commandLine[at] == '"') {
                    argument.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(run, '\\');
                }
                continue;
            }
            if (length == 1 && c == '"') {
                // Inside quotes, a doubled quote is a literal one and the quotes go on.
                if (quoted && at + 1 < commandLine.size() && commandLine[at + 1] == '"') {
                    argument += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
                continue;
            }
            argument.append(commandLine.substr(at, length));
            at += length;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace qent::platform
