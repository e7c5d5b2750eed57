// Text helpers shared by every reader of the library: the line reader, the field tokenizer,
// bounded narrow formatting and the character-wise search of ANSI text.
#ifndef QENT_TEXT_H
#define QENT_TEXT_H

#include <array>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace qent::text {

// The line buffer of the node list and the task settings files: 2047 characters and a zero.
constexpr size_t kLineBufferBytes = 2048;
// A formatted message holds at most this many bytes; longer ones are cut.
constexpr size_t kMessageBytes = 2047;

// Cuts text into lines as a C runtime text-mode read with a fixed buffer does: a line ends after
// its line feed, a CR LF pair reads as the line feed alone, a bare CR stays part of the line, and
// the last line needs no line end. With a buffer size, a line holds at most bufferBytes - 1
// characters (its line feed included); the rest is read as the next line. A buffer size of 0
// means lines of any length. Lines come back without their line end.
class LineReader {
public:
    explicit LineReader(std::string_view text, size_t bufferBytes = 0) : text_(text), bufferBytes_(bufferBytes) {}
    bool Next(std::string_view& line);
    void Rewind() { position_ = 0; }

private:
    std::string_view text_;
    size_t bufferBytes_;
    size_t position_ = 0;
};

// Cuts text into fields at any of `separators`, as strtok does: separators at the start are
// skipped and a run of separators counts as one, so no field is empty. The text ends at its
// first NUL, as a C string would.
class Tokenizer {
public:
    Tokenizer(std::string_view text, std::string_view separators);
    bool Next(std::string_view& field);

private:
    std::string_view text_;
    std::string_view separators_;
    size_t position_ = 0;
};

// The first N fields of a line; missing fields are empty.
template <size_t N>
std::array<std::string_view, N> FirstFields(std::string_view line, std::string_view separators) {
    std::array<std::string_view, N> fields{};
    Tokenizer tokens(line, separators);
    for (auto& field : fields)
        if (!tokens.Next(field)) break;
    return fields;
}

// printf-style formatting into a message of at most kMessageBytes bytes.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The same, for a routine that takes its own printf-style arguments.
std::string FormatV(const char* format, va_list arguments)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 0)))
#endif
    ;

// Whether `byte` starts a double-byte character in the ANSI code page `codePage`.
bool IsLeadByte(unsigned codePage, unsigned char byte);

// The byte offset of the first occurrence of `needle` in `text` that starts on a character
// boundary of `codePage`, or npos.
size_t FindCharacterwise(std::string_view text, std::string_view needle, unsigned codePage);

// UTF-8 to UTF-16 as Windows reads it (MultiByteToWideChar, code page 65001): a broken sequence
// gives one U+FFFD for the lead byte and every continuation byte that could still have belonged to
// a valid sequence; the byte that broke it is read afresh. A sequence cut short by the end of the
// text takes the rest of the text with it.
std::u16string Utf8ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace qent::text

#endif
