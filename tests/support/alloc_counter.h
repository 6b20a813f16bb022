#pragma once
// Counts heap allocations made through operator new while an AllocationCounter is alive (a test program
// that compiles support/alloc_counter.cpp replaces the global operator new to do so).

#include <cstddef>

namespace game::testing {

/// Counts allocations on this thread from construction until destruction.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    size_t Allocations() const;
};

}  // namespace game::testing
