#include "startup/window_icon.h"

#include "kelvo/embedded_assets.h"

namespace kelvo {

WindowIcon window_icon() {
    constexpr int size = 32;
    return WindowIcon{.rgba = embedded::window_icon_rgba(), .width = size, .height = size};
}

} // namespace kelvo
