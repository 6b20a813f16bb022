#pragma once
// Counts heap allocations made through operator new while an AllocationCounter is alive (this test
// program replaces the global operator new to do so).

#include <cstddef>

namespace navtest {

/// Counts allocations on this thread from construction until destruction.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    size_t Allocations() const;
};

}  // namespace navtest
