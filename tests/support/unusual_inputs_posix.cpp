/*
 * Makes the inputs with plain POSIX calls: a sparse file by stretching it between two writes at
 * given offsets, a FIFO in the file system, and short memory by lowering the soft limit on the
 * address space. The file helpers keep nothing open between calls. The memory limit holds for the
 * whole process, so every thread feels it until the object goes.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "unusual_inputs.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QENT_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by this macro, Clang by __has_feature; should both hold, the two
// equal definitions do not clash.
#define QENT_TEST_ADDRESS_SANITIZER 1
#endif

namespace qent::test {

namespace {

bool WriteAt(int fd, const std::string& bytes, off_t offset) {
    return ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
}

#if !defined(QENT_TEST_ADDRESS_SANITIZER)
// The address space the process takes now, from /proc/self/statm (in pages).
uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}
#endif

}  // namespace

void MakeSparseFile(const std::string& path, const std::string& head, uint64_t size, const std::string& tail) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    WriteAt(fd, head, 0);
    (void)::ftruncate(fd, static_cast<off_t>(size));
    // The tail ends exactly at `size`: for a size of 100 and a tail of 4 bytes it starts at 96.
    // `size` must be no less than the tail's length, or the subtraction wraps round.
    WriteAt(fd, tail, static_cast<off_t>(size - tail.size()));
    ::close(fd);
}

uint64_t FileSize(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

std::string ReadAt(const std::string& path, uint64_t offset, size_t count) {
    std::string bytes(count, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    const ssize_t got = ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

Fifo::Fifo(const std::string& path) : path_(path) {
    ::mkfifo(path_.c_str(), 0666);
}

Fifo::~Fifo() {
    ::unlink(path_.c_str());
}

std::string DevicePath() {
    return "/dev/zero";
}

ScarceMemory::ScarceMemory(size_t leftBytes) {
#if defined(QENT_TEST_ADDRESS_SANITIZER)
    (void)leftBytes;  // the sanitizer's allocator ends the process where an allocation fails
#else
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
    oldLimit_ = limit.rlim_cur;
    // The limit counts what is already mapped, so that is added: with 200 MiB in use and 16 MiB to
    // leave, it becomes 216 MiB.
    limit.rlim_cur = AddressSpaceInUse() + leftBytes;
    active_ = ::setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

ScarceMemory::~ScarceMemory() {
    if (!active_) return;
    struct rlimit limit;
    ::getrlimit(RLIMIT_AS, &limit);
    // The hard limit was left as it was, so raising the soft one again needs no privilege.
    limit.rlim_cur = static_cast<rlim_t>(oldLimit_);
    ::setrlimit(RLIMIT_AS, &limit);
}

}  // namespace qent::test
