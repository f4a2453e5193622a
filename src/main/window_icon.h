// The icon every window carries unless it sets its own.
#pragma once

#include "framework/app.h"

namespace kelvo {

inline constexpr int window_icon_size = 32;

// 32 x 32 straight RGBA, rows top to bottom; the pixels are the embedded constant, not a copy.
framework::Image default_window_icon();

} // namespace kelvo
