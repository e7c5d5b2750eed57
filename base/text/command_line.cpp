#include "text/command_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace qent::text {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A command line read a character at a time: a lead byte takes its trail byte along, unless the
// text ends there.
class CommandLineCursor {
public:
    CommandLineCursor(std::string_view text, unsigned codePage) : text_(text), codePage_(codePage) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    // Whether the character at hand is the single byte `c`.
    bool Is(char c) const { return !AtEnd() && CharacterLength() == 1 && text_[at_] == c; }
    bool AtBlank() const { return !AtEnd() && IsBlank(text_[at_]); }
    void SkipBlanks() {
        while (AtBlank()) ++at_;
    }
    // Appends the character at hand to `out` and moves past it.
    void Take(std::string& out) {
        const size_t length = CharacterLength();
        out.append(text_.substr(at_, length));
        at_ += length;
    }
    void Skip() { at_ += CharacterLength(); }
    // Moves past a run of backslashes; how many there were.
    size_t SkipBackslashes() {
        const size_t start = at_;
        while (!AtEnd() && text_[at_] == '\\') ++at_;
        return at_ - start;
    }

private:
    size_t CharacterLength() const {
        return (IsLeadByte(codePage_, static_cast<unsigned char>(text_[at_])) && at_ + 1 < text_.size()) ? 2 : 1;
    }

    std::string_view text_;
    unsigned codePage_;
    size_t at_ = 0;
};

// The program: quotes group, backslashes are plain characters.
std::string ReadProgram(CommandLineCursor& line) {
    std::string program;
    bool quoted = false;
    while (!line.AtEnd() && (quoted || !line.AtBlank())) {
        if (line.Is('"')) {
            quoted = !quoted;
            line.Skip();
        } else {
            line.Take(program);
        }
    }
    return program;
}

// A run of backslashes: before a quote, half of them, and an odd one makes the quote literal.
void ReadBackslashes(CommandLineCursor& line, std::string& argument) {
    const size_t run = line.SkipBackslashes();
    if (!line.Is('"')) {
        argument.append(run, '\\');
        return;
    }
    argument.append(run / 2, '\\');
    if (run % 2 == 1) line.Take(argument);
}

std::string ReadArgument(CommandLineCursor& line) {
    std::string argument;
    bool quoted = false;
    while (!line.AtEnd() && (quoted || !line.AtBlank())) {
        if (line.Is('\\')) {
            ReadBackslashes(line, argument);
        } else if (line.Is('"')) {
            line.Skip();
            // Inside quotes, a doubled quote is a literal one and the quotes go on.
            if (quoted && line.Is('"'))
                line.Take(argument);
            else
                quoted = !quoted;
        } else {
            line.Take(argument);
        }
    }
    return argument;
}

}  // namespace

std::string QuoteArgument(std::string_view argument, unsigned codePage) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    CommandLineCursor text(argument, codePage);
    while (!text.AtEnd()) {
        if (text.Is('\\')) {
            ++backslashes;
        } else if (text.Is('"')) {
            // The run before the quote doubled, and one more backslash makes the quote literal.
            quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        text.Take(quoted);
    }
    // A run at the end would otherwise escape the closing quote.
    quoted.append(backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine, unsigned codePage) {
    CommandLineCursor line(commandLine, codePage);
    std::vector<std::string> arguments{ReadProgram(line)};
    for (line.SkipBlanks(); !line.AtEnd(); line.SkipBlanks()) arguments.push_back(ReadArgument(line));
    return arguments;
}

}  // namespace qent::text
