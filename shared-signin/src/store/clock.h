// The wall clock in milliseconds, for the sign-out marker and the record's time stamp.
#pragma once

#include <cstdint>

namespace kelvo::signin {

// Milliseconds since the Unix epoch on the real-time clock (rounded down); 0 before the epoch.
std::int64_t now_ms();

} // namespace kelvo::signin
