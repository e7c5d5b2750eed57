// Test helper: a file's bytes as a line reader takes them from a source, a piece at a time.
#ifndef QENT_TEST_PIECE_SOURCE_H
#define QENT_TEST_PIECE_SOURCE_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "text/text.h"

namespace qent::test {

// A source that gives its text in pieces of at most `piece` bytes, and fails a read on demand.
class PieceSource final : public text::ByteSource {
public:
    PieceSource(std::string text, size_t piece) : text_(std::move(text)), piece_(piece) {}
    long long Read(char* buffer, size_t size) override {
        if (reads_++ == failingRead_) return -1;
        const size_t count = std::min({size, piece_, text_.size() - position_});
        text_.copy(buffer, count, position_);
        position_ += count;
        return static_cast<long long>(count);
    }
    bool Rewind() override {
        position_ = 0;
        return rewindWorks_;
    }
    int failingRead_ = -1;  // the read, counted from 0, that fails; -1 for none
    bool rewindWorks_ = true;

private:
    std::string text_;
    size_t piece_;
    size_t position_ = 0;
    int reads_ = 0;
};

}  // namespace qent::test

#endif
