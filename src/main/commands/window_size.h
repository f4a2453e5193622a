// Window sizes that pages ask for, in logical pixels.
#pragma once

#include <cmath>
#include <optional>

#include "framework/window.h"

namespace kelvo {

struct SizeBounds {
    double default_width, default_height;
    double min_width, max_width;
    double min_height, max_height;
};

// The wanted size, or the default where a side is not given, held within the bounds: the lower
// bound first, then the upper.
inline framework::Size bounded_size(std::optional<double> width, std::optional<double> height,
                                    const SizeBounds& b) {
    auto side = [](std::optional<double> wanted, double fallback, double low, double high) {
        double v = wanted.value_or(fallback);
        if (v < low)
            v = low;
        if (v > high)
            v = high;
        return static_cast<int>(std::lround(v));
    };
    return {side(width, b.default_width, b.min_width, b.max_width),
            side(height, b.default_height, b.min_height, b.max_height)};
}

} // namespace kelvo
