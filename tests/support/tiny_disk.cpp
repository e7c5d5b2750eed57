#include "tiny_disk.h"

#include <cstdio>
#include <vector>

#include "scratch.h"

namespace qent::test {

namespace {
constexpr const char* kFiller = "filler.bin";
}

size_t TinyDisk::Fill() {
    // Unbuffered, so that every write reaches the file system and the last one that fits is kept.
    std::FILE* filler = std::fopen(Join(path_, kFiller).c_str(), "ab");
    if (filler == nullptr) return 0;
    (void)std::setvbuf(filler, nullptr, _IONBF, 0);
    size_t taken = 0;
    const std::vector<char> chunk(4096, 'f');
    for (size_t piece = chunk.size(); piece != 0; piece /= 2) {
        while (std::fwrite(chunk.data(), 1, piece, filler) == piece) taken += piece;
        std::clearerr(filler);
    }
    (void)std::fclose(filler);
    return taken;
}

void TinyDisk::Unfill() {
    (void)std::remove(Join(path_, kFiller).c_str());
}

}  // namespace qent::test
