#include "failing_allocator.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QENT_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QENT_SANITIZED_ALLOCATOR 1
#endif

// glibc lets a program put its own malloc in front of the library's: then operator new, the C
// strings of the interfaces and the C library's own allocations all come through it. A sanitizer
// brings a malloc of its own, and Windows' C runtime lives in a DLL of its own, so there only
// operator new is taken over.
#if defined(__GLIBC__) && !defined(_WIN32) && !defined(QENT_SANITIZED_ALLOCATOR)
#define QENT_COUNT_MALLOC 1
#endif

namespace qent::test {

namespace {

// Plain data, set before main runs: the allocator is called before any constructor.
struct Countdown {
    bool armed;
    int uncounted;
    bool failed;
    AllocationFailure how;
    uint64_t seen;
    uint64_t failAt;
};
Countdown countdown = {false, 0, false, AllocationFailure::kOnce, 0, UINT64_MAX};

bool MustFail() {
    if (!countdown.armed || countdown.uncounted > 0) return false;
    const uint64_t index = countdown.seen++;
    const bool fails =
        index == countdown.failAt || (countdown.how == AllocationFailure::kFromThere && index > countdown.failAt);
    countdown.failed = countdown.failed || fails;
    return fails;
}

}  // namespace

void FailAllocation(uint64_t index, AllocationFailure how) {
    countdown = {true, 0, false, how, 0, index};
}

void CountAllocations() {
    FailAllocation(UINT64_MAX, AllocationFailure::kOnce);
}

uint64_t StopCountingAllocations() {
    countdown.armed = false;
    return countdown.seen;
}

bool AnAllocationFailed() {
    return countdown.failed;
}

bool MallocIsCounted() {
#ifdef QENT_COUNT_MALLOC
    return true;
#else
    return false;
#endif
}

AllocationsUncounted::AllocationsUncounted() {
    ++countdown.uncounted;
}

AllocationsUncounted::~AllocationsUncounted() {
    --countdown.uncounted;
}

}  // namespace qent::test

#ifdef QENT_COUNT_MALLOC

extern "C" void* __libc_malloc(size_t size);  // NOLINT(bugprone-reserved-identifier): glibc's own

extern "C" void* malloc(size_t size) {
    if (qent::test::MustFail()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

#else

namespace {

void* Allocate(std::size_t size) {
    if (qent::test::MustFail()) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

#endif
