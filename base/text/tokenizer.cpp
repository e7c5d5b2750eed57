#include "text/text.h"

namespace qent::text {

// One look at each byte, in the table of the set: separators are skipped, and the first NUL, where
// the text ends, is seen on the way.
bool Tokenizer::Next(std::string_view& field) {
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

}  // namespace qent::text
