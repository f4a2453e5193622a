/*
 * Folds the real-time clock's seconds and nanoseconds into milliseconds, giving 0 when the clock
 * cannot be read.
 */
#include "signin/store/clock.h"

#include <ctime>

namespace kelvo::signin {

std::int64_t now_ms() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
        return 0;
    }
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace kelvo::signin
