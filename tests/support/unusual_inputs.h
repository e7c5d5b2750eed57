// Test helpers for inputs that are not small regular files: files past 1 and 2 GiB that take no
// room on the disk, FIFOs and devices where a file should be, and a shortage of memory.
#ifndef QENT_TEST_UNUSUAL_INPUTS_H
#define QENT_TEST_UNUSUAL_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace qent::test {

constexpr uint64_t kGiB = uint64_t{1} << 30;

// A file of `size` bytes: `head`, then zero bytes that the disk does not store, then `tail`.
void MakeSparseFile(const std::string& path, const std::string& head, uint64_t size, const std::string& tail);

// The file's size; 0 when it cannot be read.
uint64_t FileSize(const std::string& path);
// Up to `count` bytes of the file from `offset` on.
std::string ReadAt(const std::string& path, uint64_t offset, size_t count);

// A FIFO that no program writes to: on Linux at `path`; on Windows, where a named pipe cannot lie
// in a folder, a pipe whose name Path() gives. Removed when the object goes.
class Fifo {
public:
    explicit Fifo(const std::string& path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    [[maybe_unused]] intptr_t handle_ = -1;  // Windows: the pipe
};

// A device that reads as endless zero bytes or as nothing: /dev/zero, or Windows' NUL.
std::string DevicePath();

// While the object lives, the process's memory is so short that an allocation of more than
// `leftBytes` bytes fails: on Linux by a limit on its address space, on Windows by reserving all
// of its address space but that much. Active() tells whether that could be arranged.
class ScarceMemory {
public:
    explicit ScarceMemory(size_t leftBytes);
    ~ScarceMemory();
    ScarceMemory(const ScarceMemory&) = delete;
    ScarceMemory& operator=(const ScarceMemory&) = delete;
    bool Active() const { return active_; }

private:
    bool active_ = false;
    [[maybe_unused]] uint64_t oldLimit_ = 0;     // Linux: the limit to restore
    [[maybe_unused]] void* reserved_ = nullptr;  // Windows: the list of reservations
};

}  // namespace qent::test

#endif
