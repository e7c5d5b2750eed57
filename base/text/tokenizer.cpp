#include "text/text.h"

namespace qent::text {

Tokenizer::Tokenizer(std::string_view text, std::string_view separators) : text_(text) {
    for (const char separator : separators) {
        const auto byte = static_cast<unsigned char>(separator);
        separators_[byte / 64] |= uint64_t{1} << (byte % 64);
    }
}

// One look at each byte: a table of the separators rather than a search of them, and the first
// NUL, where the text ends, seen on the way.
bool Tokenizer::Next(std::string_view& field) {
    size_t at = position_;
    while (at < text_.size() && text_[at] != '\0' && IsSeparator(text_[at])) ++at;
    if (!InField(at)) {
        position_ = text_.size();
        return false;
    }
    const size_t start = at;
    while (InField(at)) ++at;
    field = text_.substr(start, at - start);
    position_ = at;
    return true;
}

}  // namespace qent::text
