// Counts every heap allocation of the process (the replaced global operator new lives in
// allocation_count.cpp), so a benchmark can show that a measured loop allocates nothing.
#pragma once

#include <cstddef>

namespace bench {

// Allocations made through operator new since the process started.
std::size_t allocation_count();

} // namespace bench
