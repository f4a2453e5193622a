// The last sign-out marker this process has seen. Set at start-up, by the page's own sign-out
// and by the watcher, always by an atomic exchange; only the watcher compares against it.
#pragma once

#include <atomic>
#include <cstdint>

namespace kelvo::signin {

inline std::atomic<std::int64_t> LAST_SIGNED_OUT_AT{0};

} // namespace kelvo::signin
