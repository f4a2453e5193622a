// The trusted-caller rule: only the main window showing a page of the application host.
#pragma once

#include <string_view>

#include "framework/invoke.h"

namespace kelvo {

// The test on its own parts, for callers that already hold the label and address.
bool is_own_page_at(std::string_view label, std::string_view current_url);
// For a call: the calling window's label and the address of the document that made the call.
bool is_own_page(const framework::Window& window, const framework::Invoke& call);

} // namespace kelvo
