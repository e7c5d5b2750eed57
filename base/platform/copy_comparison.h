// The comparison that a copy makes of its pieces, as they go by, with the bytes its caller gives:
// the copy of a revision file that already held those bytes needs no reading back to tell.
#ifndef QENT_PLATFORM_COPY_COMPARISON_H
#define QENT_PLATFORM_COPY_COMPARISON_H

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace qent::platform::detail {

class Compared {
public:
    // Nothing to compare with when `compare` is null.
    explicit Compared(CopyComparison* compare) : compare_(compare) {}

    void Take(std::string_view piece) {
        if (compare_ == nullptr || !same_) return;
        same_ = compare_->bytes.substr(copied_, piece.size()) == piece;
        copied_ += piece.size();
    }

    // At the end of the source, where it is told whether the copy holds exactly the bytes given;
    // true, as a step of the copy that did not fail.
    bool End() {
        if (compare_ != nullptr) compare_->same = same_ && copied_ == compare_->bytes.size();
        return true;
    }

private:
    CopyComparison* compare_;
    bool same_ = true;
    size_t copied_ = 0;
};

}  // namespace qent::platform::detail

#endif
