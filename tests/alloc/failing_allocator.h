// An allocator that can be told to fail: the program that links failing_allocator.cpp has its
// operator new and new[] (and, in a Linux build without a sanitizer, malloc itself, which every
// allocation of the process reaches) count the allocations while a count is armed, and fail the
// chosen one, as memory that runs out at exactly that step would.
#ifndef QENT_TESTS_ALLOC_FAILING_ALLOCATOR_H
#define QENT_TESTS_ALLOC_FAILING_ALLOCATOR_H

#include <cstdint>

namespace qent::test {

enum class AllocationFailure {
    kOnce,       // the chosen allocation fails, the ones after it succeed again
    kFromThere,  // the chosen allocation and every one after it fail
};

// Arms the count: allocation `index` (0 for the next one) fails as `how` says.
void FailAllocation(uint64_t index, AllocationFailure how);
// Arms the count with no failure, to learn how many allocations a call makes.
void CountAllocations();
// Disarms the count; how many allocations were asked for since it was armed.
uint64_t StopCountingAllocations();
// Whether an allocation was failed since the count was armed.
bool AnAllocationFailed();
// Whether malloc is counted as well as operator new.
bool MallocIsCounted();

// While one lives, allocations are neither counted nor failed: the host's own work (recording a
// message it was sent) is no step of the library's.
class AllocationsUncounted {
public:
    AllocationsUncounted();
    ~AllocationsUncounted();
    AllocationsUncounted(const AllocationsUncounted&) = delete;
    AllocationsUncounted& operator=(const AllocationsUncounted&) = delete;
};

}  // namespace qent::test

#endif
