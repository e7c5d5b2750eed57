#include <cstdint>
#include <cstring>

#include "text/text.h"

namespace qent::text {

namespace {
constexpr char kCtrlZ = '\x1A';
// How much of a source is read at once.
constexpr size_t kPieceBytes = size_t{64} * 1024;

// A machine word with `byte` in each of its bytes.
constexpr uintptr_t Repeated(unsigned char byte) {
    return static_cast<uintptr_t>(-1) / 0xFF * byte;
}

// The high bit of each byte of `word` that is zero; exact for the lowest such byte.
constexpr uintptr_t ZeroBytes(uintptr_t word) {
    return (word - Repeated(0x01)) & ~word & Repeated(0x80);
}

// The line feed (0x0A) and Ctrl-Z (0x1A) differ in one bit alone, and no other byte becomes
// Ctrl-Z when that bit is set: one comparison finds either.
constexpr unsigned char kLineEndBit = '\n' ^ kCtrlZ;
static_assert((kLineEndBit & (kLineEndBit - 1)) == 0 && (kCtrlZ & kLineEndBit) != 0, "one bit apart");

// The offset of the first line feed or Ctrl-Z in `text`, npos when there is none. One pass finds
// either: a word at a time (its bytes in the order of the text, little-endian as both builds
// are), then the bytes after the last whole word.
size_t FindLineFeedOrCtrlZ(std::string_view text) {
    size_t at = 0;
    for (; at + sizeof(uintptr_t) <= text.size(); at += sizeof(uintptr_t)) {
        uintptr_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        const uintptr_t found = ZeroBytes((word | Repeated(kLineEndBit)) ^ Repeated(kCtrlZ));
        if (found != 0) return at + static_cast<size_t>(__builtin_ctzll(found)) / 8;
    }
    for (; at < text.size(); ++at)
        if ((text[at] | kLineEndBit) == kCtrlZ) return at;
    return std::string_view::npos;
}

}  // namespace

LineReader::LineReader(std::string_view text, size_t bufferBytes, TextEnd end)
    : text_(text), bufferBytes_(bufferBytes), end_(end) {}

char* LineBuffer::Bytes() {
    if (!bytes_) bytes_.reset(new char[Size()]);
    return bytes_.get();
}

size_t LineBuffer::Size() const {
    return bufferBytes_ + 1 + kPieceBytes;
}

LineReader::LineReader(ByteSource& source, size_t bufferBytes, TextEnd end)
    : source_(&source),
      ownBuffer_(std::in_place, bufferBytes),
      buffer_(ownBuffer_->Bytes()),
      bufferSize_(ownBuffer_->Size()),
      bufferBytes_(bufferBytes),
      end_(end) {}

LineReader::LineReader(ByteSource& source, LineBuffer& buffer, TextEnd end)
    : source_(&source),
      buffer_(buffer.Bytes()),
      bufferSize_(buffer.Size()),
      bufferBytes_(buffer.BufferBytes()),
      end_(end) {}

// A line takes at most bufferBytes bytes (its characters and the CR of a closing CR LF), and one
// byte more tells whether a CR is followed by its LF; so that many bytes are kept at hand.
void LineReader::Refill() {
    if (source_ == nullptr || sourceDone_) return;
    const size_t left = text_.size() - position_;
    if (left > bufferBytes_) return;
    if (left != 0) std::memmove(buffer_, text_.data() + position_, left);
    size_t held = left;
    while (held <= bufferBytes_ && !sourceDone_) {
        const long long got = source_->Read(buffer_ + held, bufferSize_ - held);
        if (got <= 0) {
            // A read that fails past a Ctrl-Z that ends the text fails after its end.
            failed_ = got < 0 && !(end_ == TextEnd::kCtrlZ && std::memchr(buffer_, kCtrlZ, held) != nullptr);
            sourceDone_ = true;
            break;
        }
        held += static_cast<size_t>(got);
    }
    text_ = std::string_view(buffer_, held);
    position_ = 0;
}

bool LineReader::Next(std::string_view& line) {
    Refill();
    if (failed_ || position_ >= text_.size()) return false;
    const char* const rest = text_.data() + position_;
    size_t restSize = text_.size() - position_;
    // A line holds at most `limit` characters as the C runtime counts them: a CR LF pair is one,
    // so the CR in front of the line feed takes one byte more.
    const size_t limit = bufferBytes_ != 0 ? bufferBytes_ - 1 : restSize;
    const std::string_view window(rest, restSize < limit + 1 ? restSize : limit + 1);
    size_t feed = end_ == TextEnd::kCtrlZ ? FindLineFeedOrCtrlZ(window) : window.find('\n');
    if (feed != std::string_view::npos && rest[feed] == kCtrlZ) {
        // The text ends at its first Ctrl-Z: nothing after it is read.
        text_ = text_.substr(0, position_ + feed);
        restSize = feed;
        sourceDone_ = true;
        feed = std::string_view::npos;
        if (restSize == 0) return false;
    }
    size_t taken;
    if (feed == std::string_view::npos) {
        taken = restSize < limit ? restSize : limit;
    } else {
        const bool crLf = feed > 0 && rest[feed - 1] == '\r';
        taken = feed + 1 - (crLf ? 1 : 0) <= limit ? feed + 1 : limit;
    }
    position_ += taken;
    lineNumber_ = lineFeeds_ + 1;
    size_t length = taken;
    if (taken != 0 && rest[taken - 1] == '\n') {
        ++lineFeeds_;
        --length;
        if (length != 0 && rest[length - 1] == '\r') --length;
    }
    line = std::string_view(rest, length);
    return true;
}

bool LineReader::Rewind() {
    position_ = 0;
    lineFeeds_ = 0;
    lineNumber_ = 0;
    if (source_ == nullptr) return true;
    text_ = std::string_view();
    failed_ = false;
    sourceDone_ = false;
    if (source_->Rewind()) return true;
    failed_ = true;
    sourceDone_ = true;
    return false;
}

}  // namespace qent::text
