#include "common/output.h"

namespace qent::cli {

WholeWrites::int_type WholeWrites::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize WholeWrites::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<size_t>(count));
    return count;
}

int WholeWrites::sync() {
    Hand();
    return 0;
}

void WholeWrites::Hand() {
    if (pending_.empty()) return;
    // A closed pipe or a full disk: the report has nowhere to go.
    (void)platform::WriteWhole(stream_, pending_);
    pending_.clear();
}

}  // namespace qent::cli
