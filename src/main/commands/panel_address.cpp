/*
 * Tries the built-in address before the given text, so no_panel wins over bad and foreign; success
 * hands back the parsed form.
 */
#include "commands/panel_address.h"

#include "startup/panel_url.h"

namespace kelvo {

std::expected<weburl::Url, PanelAddressError> panel_address(std::string_view text) {
    if (!weburl::parse(panel_url()))
        return std::unexpected(PanelAddressError::no_panel);
    auto url = weburl::parse(text);
    if (!url)
        return std::unexpected(PanelAddressError::bad);
    if (!is_app_host_https(*url))
        return std::unexpected(PanelAddressError::foreign);
    return std::move(*url);
}

} // namespace kelvo
