// Text helpers shared by every reader of the library: the line reader, the field tokenizer,
// bounded narrow formatting and the character-wise search of ANSI text.
#ifndef QENT_TEXT_H
#define QENT_TEXT_H

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qent::text {

// The line buffer of the node list and the task settings files: 2047 characters and a zero.
constexpr size_t kLineBufferBytes = 2048;
// A formatted message holds at most this many bytes; longer ones are cut.
constexpr size_t kMessageBytes = 2047;

// Where a line reader takes its bytes from when they are not all in memory: a file read a piece
// at a time.
class ByteSource {
public:
    // Up to `size` bytes into `buffer`: how many came, 0 at the end, -1 when reading failed.
    virtual long long Read(char* buffer, size_t size) = 0;
    // Back to the first byte; false when that failed.
    virtual bool Rewind() = 0;

protected:
    ~ByteSource() = default;
};

// What ends a text besides its last byte. The C runtime's text mode takes a Ctrl-Z byte (0x1A) for
// the end of the file: what follows it is never read.
enum class TextEnd { kLastByte, kCtrlZ };

// The room a line reader of a source holds its bytes in, made when a reader first takes it and
// lent to one reader after another: a pass over many small files pays for it once.
class LineBuffer {
public:
    explicit LineBuffer(size_t bufferBytes) : bufferBytes_(bufferBytes) {}
    size_t BufferBytes() const { return bufferBytes_; }
    // The room's bytes, `Size()` of them; the first call makes them.
    char* Bytes();
    size_t Size() const;

private:
    size_t bufferBytes_;
    std::unique_ptr<char[]> bytes_;
};

// Cuts text into lines as a C runtime text-mode read with a fixed buffer does: a line ends after
// its line feed, a CR LF pair reads as the line feed alone, a bare CR stays part of the line, and
// the last line needs no line end. With a buffer size, a line holds at most bufferBytes - 1
// characters (its line feed included); the rest is read as the next line. A buffer size of 0
// means lines of any length. Lines come back without their line end, valid until the next call.
class LineReader {
public:
    explicit LineReader(std::string_view text, size_t bufferBytes = 0, TextEnd end = TextEnd::kLastByte);
    // The same lines from bytes that `source` gives a piece at a time; only the line at hand and
    // one piece are held, so the memory does not grow with the source. `bufferBytes` is not 0.
    LineReader(ByteSource& source, size_t bufferBytes, TextEnd end = TextEnd::kLastByte);
    // The same, holding the bytes in `buffer`, which no other reader uses while this one reads.
    LineReader(ByteSource& source, LineBuffer& buffer, TextEnd end = TextEnd::kLastByte);

    // The next line; false at the end of the text, and from the first failed read of the source on.
    bool Next(std::string_view& line);
    // Back to the first line; false when the source cannot go back (Next then gives no line).
    bool Rewind();
    // Whether reading the source failed: the lines came to an end before the text did.
    bool Failed() const { return failed_; }
    // Where the last line that Next gave stands in the text, 1-based and counted in line feeds: the
    // rest of a line that was longer than the buffer is on the same line as its start.
    size_t LineNumber() const { return lineNumber_; }

private:
    void Refill();

    std::string_view text_;  // the bytes at hand: the whole text, or what the buffer holds
    ByteSource* source_ = nullptr;
    std::optional<LineBuffer> ownBuffer_;  // when no buffer was lent
    char* buffer_ = nullptr;
    size_t bufferSize_ = 0;
    size_t bufferBytes_;
    TextEnd end_;
    size_t position_ = 0;
    bool sourceDone_ = false;
    bool failed_ = false;
    size_t lineFeeds_ = 0;  // before the line at hand
    size_t lineNumber_ = 0;
};

// A set of separator bytes, made once: a byte for each byte value that tells what it is to a
// tokenizer, the NUL that ends a C string included. A constant set costs its tokenizers nothing to
// make.
class Separators {
public:
    constexpr Separators(std::string_view separators) {  // NOLINT(google-explicit-constructor)
        Add(separators);
    }
    constexpr Separators(const char* separators) {  // NOLINT(google-explicit-constructor)
        Add(separators);
    }
    // Whether the byte can belong to a field: neither a separator nor the NUL.
    constexpr bool InField(unsigned char byte) const { return kinds_[byte] == kField; }
    constexpr bool IsSeparator(unsigned char byte) const { return kinds_[byte] == kSeparator; }

private:
    enum Kind : unsigned char { kField, kSeparator, kEnd };
    constexpr void Add(std::string_view separators) {
        for (const char separator : separators) kinds_[static_cast<unsigned char>(separator)] = kSeparator;
        kinds_[0] = kEnd;
    }

    std::array<unsigned char, 256> kinds_{};
};

// Cuts text into fields at any of `separators`, as strtok does: separators at the start are
// skipped and a run of separators counts as one, so no field is empty. The text ends at its
// first NUL, as a C string would. The set of separators is the caller's, and must outlive the
// tokenizer.
class Tokenizer {
public:
    Tokenizer(std::string_view text, const Separators& separators) : text_(text), separators_(&separators) {}
    Tokenizer(std::string_view text, Separators&& separators) = delete;
    // One look at each byte, in the table of the set: separators are skipped, and the first NUL,
    // where the text ends, is seen on the way. Inline, so that the fields of a line are taken in
    // one loop of the caller's, which the many short lines of a run would otherwise pay for in calls.
    bool Next(std::string_view& field) {
        const auto* const begin = reinterpret_cast<const unsigned char*>(text_.data());
        const auto* const end = begin + text_.size();
        const auto* at = begin + position_;
        while (at != end && separators_->IsSeparator(*at)) ++at;
        if (at == end || !separators_->InField(*at)) {
            position_ = text_.size();
            return false;
        }
        const auto* const start = at;
        for (++at; at != end && separators_->InField(*at);) ++at;
        field = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(at - start));
        position_ = static_cast<size_t>(at - begin);
        return true;
    }

private:
    std::string_view text_;
    const Separators* separators_;
    size_t position_ = 0;
};

// The first N fields of a line; missing fields are empty.
template <size_t N>
std::array<std::string_view, N> FirstFields(std::string_view line, const Separators& separators) {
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

// `format` with each %s, %d and %u replaced, in order, by the next of `arguments`, which hold the
// text that printf would write there (a number already in decimal); "%%" gives one percent sign.
// For a format of only those, the bytes that printf gives. At most `maxBytes` bytes are kept.
std::string Substitute(std::string_view format, const std::string_view* arguments, size_t count,
                       size_t maxBytes = std::string::npos);

// Whether `byte` starts a double-byte character in the ANSI code page `codePage`. Inline, since
// the readers ask it of every byte of their names and keys, and ASCII, which no code page leads
// with, answers at once.
inline bool IsLeadByte(unsigned codePage, unsigned char byte) {
    if (byte < 0x81) return false;
    switch (codePage) {
        case 932:  // Shift-JIS
            return byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
        case 936:  // GBK
        case 949:  // Unified Hangul
        case 950:  // Big5
            return byte <= 0xFE;
        default:
            return false;
    }
}

// The longest start of `text` that holds at most `maxBytes` bytes and ends on a character boundary
// of `codePage`.
std::string_view CharacterPrefix(std::string_view text, size_t maxBytes, unsigned codePage);

// The byte offset of the first occurrence of `needle` in `text` that starts on a character
// boundary of `codePage`, or npos.
size_t FindCharacterwise(std::string_view text, std::string_view needle, unsigned codePage);

// The folder part of `path`: what comes before its last separator (any of `separators`), or the
// separator alone when it is the first character (the root); empty when there is none.
std::string_view FolderOf(std::string_view path, std::string_view separators);

// UTF-8 to UTF-16 as Windows reads it (MultiByteToWideChar, code page 65001): a broken sequence
// gives one U+FFFD for the lead byte and every continuation byte that could still have belonged to
// a valid sequence; the byte that broke it is read afresh. A sequence cut short by the end of the
// text takes the rest of the text with it.
std::u16string Utf8ToUtf16(std::string_view bytes);

// Writes code point `code` (at most U+10FFFF, no surrogate) in UTF-8 into `out`, which has room
// for four bytes; the number of bytes.
size_t EncodeUtf8(uint32_t code, char* out);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The zero-terminated UTF-16 text at `units`, empty for a null pointer. The code units come in
// whatever 16-bit type the caller's compiler gives them (wchar_t under MinGW, char16_t elsewhere),
// as a host passes its texts to the library and the library passes its messages back.
template <typename Unit>
std::u16string Utf16Of(const Unit* units) {
    static_assert(sizeof(Unit) == sizeof(char16_t), "UTF-16 code units");
    std::u16string result;
    if (units == nullptr) return result;
    for (; *units != 0; ++units) result.push_back(static_cast<char16_t>(*units));
    return result;
}

}  // namespace qent::text

#endif
