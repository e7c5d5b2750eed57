#include <cstring>

#include "text/text.h"

namespace qent::text {

namespace {
constexpr char kCtrlZ = '\x1A';
// How much of a source is read at once.
constexpr size_t kPieceBytes = size_t{64} * 1024;
}  // namespace

LineReader::LineReader(std::string_view text, size_t bufferBytes, TextEnd end)
    : text_(end == TextEnd::kCtrlZ ? text.substr(0, text.find(kCtrlZ)) : text), bufferBytes_(bufferBytes), end_(end) {}

LineReader::LineReader(ByteSource& source, size_t bufferBytes, TextEnd end)
    : source_(&source),
      buffer_(new char[bufferBytes + 1 + kPieceBytes]),
      bufferSize_(bufferBytes + 1 + kPieceBytes),
      bufferBytes_(bufferBytes),
      end_(end) {}

// A line takes at most bufferBytes bytes (its characters and the CR of a closing CR LF), and one
// byte more tells whether a CR is followed by its LF; so that many bytes are kept at hand.
void LineReader::Refill() {
    if (source_ == nullptr || sourceDone_) return;
    const size_t left = text_.size() - position_;
    if (left > bufferBytes_) return;
    if (left != 0) std::memmove(buffer_.get(), text_.data() + position_, left);
    size_t held = left;
    while (held <= bufferBytes_ && !sourceDone_) {
        const long long got = source_->Read(buffer_.get() + held, bufferSize_ - held);
        if (got <= 0) {
            failed_ = got < 0;
            sourceDone_ = true;
            break;
        }
        const std::string_view piece(buffer_.get() + held, static_cast<size_t>(got));
        const size_t stop = end_ == TextEnd::kCtrlZ ? piece.find(kCtrlZ) : std::string_view::npos;
        if (stop != std::string_view::npos) {
            held += stop;
            sourceDone_ = true;
            break;
        }
        held += piece.size();
    }
    text_ = std::string_view(buffer_.get(), held);
    position_ = 0;
}

bool LineReader::Next(std::string_view& line) {
    Refill();
    if (failed_ || position_ >= text_.size()) return false;
    const std::string_view rest = text_.substr(position_);
    // A line holds at most `limit` characters as the C runtime counts them: a CR LF pair is one,
    // so the CR in front of the line feed takes one byte more.
    const size_t limit = bufferBytes_ != 0 ? bufferBytes_ - 1 : rest.size();
    const size_t feed = rest.substr(0, limit + 1).find('\n');
    size_t taken;
    if (feed == std::string_view::npos) {
        taken = rest.size() < limit ? rest.size() : limit;
    } else {
        const bool crLf = feed > 0 && rest[feed - 1] == '\r';
        taken = feed + 1 - (crLf ? 1 : 0) <= limit ? feed + 1 : limit;
    }
    position_ += taken;
    line = rest.substr(0, taken);
    lineNumber_ = lineFeeds_ + 1;
    if (!line.empty() && line.back() == '\n') ++lineFeeds_;
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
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
