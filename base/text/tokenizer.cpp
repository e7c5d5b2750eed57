#include "text/text.h"

namespace qent::text {

Tokenizer::Tokenizer(std::string_view text, std::string_view separators)
    : text_(text.substr(0, text.find('\0'))), separators_(separators) {}

bool Tokenizer::Next(std::string_view& field) {
    const size_t start = text_.find_first_not_of(separators_, position_);
    if (start == std::string_view::npos) {
        position_ = text_.size();
        return false;
    }
    size_t end = text_.find_first_of(separators_, start);
    if (end == std::string_view::npos) end = text_.size();
    field = text_.substr(start, end - start);
    position_ = end;
    return true;
}

}  // namespace qent::text
