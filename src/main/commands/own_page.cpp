/*
 * Tests the label first, so an address is parsed only for the main window; one that does not parse
 * counts as not our own page.
 */
#include "commands/own_page.h"

#include "startup/main_window.h"
#include "startup/panel_url.h"
#include "weburl/url.h"

namespace kelvo {

bool is_own_page_at(std::string_view label, std::string_view current_url) {
    if (label != main_window_label)
        return false;
    auto url = weburl::parse(current_url);
    return url && is_app_host_https(*url);
}

bool is_own_page(const framework::Window& window, const framework::Invoke& call) {
    return is_own_page_at(window.label(), call.page_url());
}

} // namespace kelvo
