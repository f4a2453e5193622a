// The icon every window carries unless it sets its own.
#pragma once

#include <span>

namespace kelvo {

struct WindowIcon {
    std::span<const unsigned char> rgba; // straight RGBA, rows top to bottom
    int width = 0;
    int height = 0;
};

// 32 x 32; the pixels are the embedded constant, not a copy.
WindowIcon window_icon();

} // namespace kelvo
