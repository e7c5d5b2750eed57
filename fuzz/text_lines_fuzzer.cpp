// The shared line reader and tokenizer: every reader of the libraries cuts its files with them.
//
// Input: one byte that picks the line buffer and the separator set, then the text.
// Properties of the line reader: the lines and the line ends between them give back the whole text
// in order; a line holds no line feed; a CR LF pair is never split; with a buffer, a line and its
// line end fit it, and a line without a line end before the end of the text filled it; rewinding
// gives the same lines; read from a source a piece at a time, with or without the Ctrl-Z end, the
// lines are those of the text in memory. Properties of the tokenizer: the text up to its first NUL
// is exactly separators, fields and separators; fields are non-empty and hold no separator;
// FirstFields gives the first fields the tokenizer gives.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "piece_source.h"
#include "text/text.h"

namespace {

using qent::test::PieceSource;
using qent::text::LineReader;
using qent::text::Tokenizer;

// The node list's and task file's buffer, no limit, and small buffers that reach every boundary.
size_t BufferBytes(uint8_t choice) {
    switch (choice % 4) {
        case 0:
            return 0;
        case 1:
            return qent::text::kLineBufferBytes;
        default:
            return 2 + (choice >> 2) % 16;
    }
}

// The separator sets of the node list, the task settings file, the I/O target lines and the INI lines.
constexpr std::array<std::string_view, 4> kSeparatorSets = {"\t,\r\n", " ,():=;\r\n", "\t :", "\r\n"};

size_t Offset(std::string_view text, std::string_view part) {
    return static_cast<size_t>(part.data() - text.data());
}

void CheckLines(std::string_view text, size_t bufferBytes) {
    LineReader reader(text, bufferBytes);
    std::vector<std::string_view> lines;
    std::string_view line;
    while (reader.Next(line)) {
        QENT_FUZZ_CHECK(lines.size() < text.size());  // every line consumes at least one byte
        lines.push_back(line);
    }
    QENT_FUZZ_CHECK(text.empty() == lines.empty());

    size_t position = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        line = lines[k];
        QENT_FUZZ_CHECK(Offset(text, line) == position);
        QENT_FUZZ_CHECK(line.find('\n') == std::string_view::npos);
        position += line.size();
        // What the reader took after the line, up to where the next one starts, is its line end:
        // nothing, LF, or CR LF read as one LF.
        const size_t next = k + 1 < lines.size() ? Offset(text, lines[k + 1]) : text.size();
        QENT_FUZZ_CHECK(next >= position);
        const std::string_view end = text.substr(position, next - position);
        QENT_FUZZ_CHECK(end.empty() || end == "\n" || end == "\r\n");
        // A CR kept at the end of a line is never the first half of the CR LF pair after it.
        if (end == "\n") QENT_FUZZ_CHECK(line.empty() || line.back() != '\r');
        if (bufferBytes != 0) {
            const size_t characters = line.size() + (end.empty() ? 0 : 1);
            QENT_FUZZ_CHECK(characters <= bufferBytes - 1);
            // Without a line end, a line stops early only where the text or the buffer ends.
            if (end.empty() && next < text.size()) QENT_FUZZ_CHECK(characters == bufferBytes - 1);
        } else {
            QENT_FUZZ_CHECK(!end.empty() || next == text.size());
        }
        position = next;
    }
    QENT_FUZZ_CHECK(position == text.size());

    reader.Rewind();
    for (std::string_view expected : lines) {
        QENT_FUZZ_CHECK(reader.Next(line));
        QENT_FUZZ_CHECK(line.data() == expected.data() && line.size() == expected.size());
    }
    QENT_FUZZ_CHECK(!reader.Next(line));
}

// Read a piece at a time, text mode or not, the lines are those of the text in memory.
void CheckStreamedLines(std::string_view text, size_t bufferBytes, size_t piece) {
    for (const qent::text::TextEnd end : {qent::text::TextEnd::kLastByte, qent::text::TextEnd::kCtrlZ}) {
        LineReader whole(text, bufferBytes, end);
        PieceSource source(std::string(text), piece);
        LineReader streamed(source, bufferBytes, end);
        std::string_view expected;
        std::string_view line;
        for (int pass = 0; pass < 2; ++pass) {
            while (whole.Next(expected)) {
                QENT_FUZZ_CHECK(streamed.Next(line));
                QENT_FUZZ_CHECK(line == expected);
            }
            QENT_FUZZ_CHECK(!streamed.Next(line));
            QENT_FUZZ_CHECK(!streamed.Failed());
            QENT_FUZZ_CHECK(whole.Rewind() && streamed.Rewind());
        }
    }
}

void CheckFields(std::string_view text, std::string_view separators) {
    const std::string_view cString = text.substr(0, text.find('\0'));
    const qent::text::Separators set(separators);
    Tokenizer tokens(text, set);
    std::vector<std::string_view> fields;
    std::string_view field;
    size_t position = 0;
    while (tokens.Next(field)) {
        QENT_FUZZ_CHECK(!field.empty());
        QENT_FUZZ_CHECK(field.find_first_of(separators) == std::string_view::npos);
        QENT_FUZZ_CHECK(field.find('\0') == std::string_view::npos);
        const size_t at = Offset(text, field);
        QENT_FUZZ_CHECK(at >= position && at + field.size() <= cString.size());
        // Between two fields there are separators only, and at least one.
        const std::string_view gap = cString.substr(position, at - position);
        QENT_FUZZ_CHECK(gap.find_first_not_of(separators) == std::string_view::npos);
        QENT_FUZZ_CHECK(fields.empty() || !gap.empty());
        position = at + field.size();
        fields.push_back(field);
    }
    QENT_FUZZ_CHECK(cString.substr(position).find_first_not_of(separators) == std::string_view::npos);
    QENT_FUZZ_CHECK(!tokens.Next(field));

    const auto first = qent::text::FirstFields<5>(text, set);
    for (size_t k = 0; k < first.size(); ++k) QENT_FUZZ_CHECK(first[k] == (k < fields.size() ? fields[k] : ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckLines(text, BufferBytes(choice));
    if (BufferBytes(choice) != 0) CheckStreamedLines(text, BufferBytes(choice), 1 + choice % 5 * 997);
    CheckFields(text, kSeparatorSets[(choice >> 6) % kSeparatorSets.size()]);
    return 0;
}
