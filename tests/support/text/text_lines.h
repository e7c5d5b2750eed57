// Test helpers on lines of text: cutting a file's bytes into lines, for comparing what a program
// wrote line by line, and making a text of one line many times over.
#ifndef QENT_TEST_TEXT_LINES_H
#define QENT_TEST_TEXT_LINES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qent::test {

// The lines of `text` as a text-mode read of any length gives them: each ends at a line feed, a CR
// right before the line feed goes with it, a bare CR stays in its line, the last line needs no end.
inline std::vector<std::string> TextModeLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (end < text.size() && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lines of `text` that each end in exactly `lineEnd`, without it. A last line that lacks it
// comes with "<no line end>" after it, so that a comparison shows the missing end.
inline std::vector<std::string> LinesEndingIn(std::string_view text, std::string_view lineEnd) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(lineEnd, start);
        if (end == std::string_view::npos) {
            lines.push_back(std::string(text.substr(start)) + "<no line end>");
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + lineEnd.size();
    }
    return lines;
}

// `line` `times` times over.
inline std::string Repeated(const std::string& line, size_t times) {
    std::string text;
    for (size_t k = 0; k < times; ++k) text += line;
    return text;
}

}  // namespace qent::test

#endif
