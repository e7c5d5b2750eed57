#include "text/text.h"

namespace qent::text {

bool LineReader::Next(std::string_view& line) {
    if (position_ >= text_.size()) return false;
    const size_t start = position_;
    size_t characters = 0;  // as the C runtime counts them: a CR LF pair is one
    size_t end = start;
    while (end < text_.size()) {
        if (bufferBytes_ != 0 && characters == bufferBytes_ - 1) break;
        const char byte = text_[end];
        if (byte == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') {
            ++end;  // the LF that follows completes the line end
            continue;
        }
        ++end;
        ++characters;
        if (byte == '\n') break;
    }
    position_ = end;
    size_t contentEnd = end;
    if (contentEnd > start && text_[contentEnd - 1] == '\n') {
        --contentEnd;
        if (contentEnd > start && text_[contentEnd - 1] == '\r') --contentEnd;
    }
    line = text_.substr(start, contentEnd - start);
    return true;
}

}  // namespace qent::text
