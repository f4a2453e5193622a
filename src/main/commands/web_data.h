// Clearing everything a window's web view keeps of the sites it showed.
#pragma once

#include <expected>
#include <string>

#include "framework/window.h"

namespace kelvo {

// Every kind of website data (cookies, storage, caches) of the window's web view, for all time.
// Waits for the clear to finish when called off the main thread, so a navigation that follows
// carries no old cookie.
std::expected<void, std::string> clear_website_data(const framework::Window& window);

} // namespace kelvo
