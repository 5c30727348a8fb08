// The replaced operator new and delete of a test program (the profile and class library tests),
// which measure what a call allocates: the most bytes held at once and the bytes allocated in all
// since the meter was started. Only allocations through operator new count (the containers and
// strings of C++ code).
#pragma once

#include <cstddef>

namespace allocation_meter {

void Start();
// The most bytes held at once since Start, above what was held at Start.
std::size_t PeakSinceStart();
// The bytes allocated since Start, freed or not.
std::size_t AllocatedSinceStart();

} // namespace allocation_meter
