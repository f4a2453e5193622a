// The place inside the platform where a hand-off continues, taken from the run's start address.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::signin {

// Reduces any text to a path on the platform's own origin: the result always begins with exactly
// one "/" (never "//", so it can never name another host) and keeps any query and fragment.
// The scheme and host of an absolute address are dropped; nothing is decoded or normalised.
std::string sanitize_next(std::string_view start_address);

} // namespace kelvo::signin
