#include "window_icon.h"

#include "kelvo/embedded_assets.h"

namespace kelvo {

framework::Image default_window_icon() {
    return framework::Image{
        .rgba = embedded::window_icon_rgba(),
        .width = window_icon_size,
        .height = window_icon_size,
    };
}

} // namespace kelvo
