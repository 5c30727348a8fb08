// Makes the n-th allocation through operator new fail while armed, so that a test can walk every
// allocation of an operation: the throwing forms throw std::bad_alloc, the nothrow forms answer
// null. The test binary that links failing_allocator.cpp has its operator new and delete replaced
// by these (over malloc and free); unarmed they only count.
#pragma once

#include <cstddef>

namespace formbuilder_test {

// Arms the allocator: the n-th allocation from now (counted from 1) fails, and only that one.
void FailAllocation(std::size_t n);
// Disarms it; true when the armed allocation was reached (and so failed).
bool StopFailing();

} // namespace formbuilder_test
