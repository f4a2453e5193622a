#include "own_page.h"

#include "panel_url.h"
#include "weburl/url.h"

namespace kelvo {

bool is_own_page_at(std::string_view label, std::string_view current_url) {
    static const auto panel = weburl::parse(panel_url());
    if (!panel)
        return false;
    auto url = weburl::parse(current_url);
    if (!url || url->scheme() != "https")
        return false;
    if (url->hostname() != panel->hostname())
        return false;
    return label == "main";
}

bool is_own_page(const framework::Window& window, const framework::Invoke& call) {
    return is_own_page_at(window.label(), call.page_url());
}

} // namespace kelvo
