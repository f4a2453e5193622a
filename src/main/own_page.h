// The trusted-caller rule: only the main window showing a page of the application host.
#pragma once

#include <string_view>

#include "framework/window.h"

namespace kelvo {

// The test on its own parts, for callers that already hold the label and address.
bool is_own_page_at(std::string_view label, std::string_view current_url);
bool is_own_page(const framework::Window& window);

} // namespace kelvo
