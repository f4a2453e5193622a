// The main window's label: the one window that counts as the application's own page.
#pragma once

#include <string_view>

namespace kelvo {

inline constexpr std::string_view main_window_label = "main";

} // namespace kelvo
