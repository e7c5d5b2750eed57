// Test helper: a file system of a few kilobytes of its own, so that a test can make a write run out
// of room for real rather than on demand. On Linux it is a tmpfs mounted by the test (root only);
// under Wine a tmpfs mounted by running the Linux `mount` through Wine, reached through drive Z:.
#ifndef QENT_TEST_TINY_DISK_H
#define QENT_TEST_TINY_DISK_H

#include <cstddef>
#include <string>

namespace qent::test {

class TinyDisk {
public:
    // Mounts a file system of `bytes` bytes in a new folder; Mounted() tells whether that worked.
    explicit TinyDisk(size_t bytes);
    // Unmounts it and removes its folder with everything in it.
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // Why the file system could not be mounted, for the test's skip message.
    const std::string& Reason() const { return reason_; }
    // The folder as the library names paths (narrow text, no trailing separator).
    const std::string& Path() const { return path_; }

    // Takes every byte that is still free with a filler file; the number of bytes it took.
    size_t Fill();
    // Gives the filler's room back.
    void Unfill();

private:
    std::string path_;    // as the library and the test name it
    std::string native_;  // as the Linux `mount` names it
    std::string reason_;
    bool mounted_ = false;
};

}  // namespace qent::test

#endif
