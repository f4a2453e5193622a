// The addresses a page may open as a further panel, in a window or in a process of its own: https
// on the application host, as the URL parser normalises it.
#pragma once

#include <expected>
#include <string_view>

#include "weburl/url.h"

namespace kelvo {

enum class PanelAddressError {
    no_panel, // the built-in start address does not parse
    bad,      // the text is no absolute address
    foreign,  // not https, no host, or another host
};

std::expected<weburl::Url, PanelAddressError> panel_address(std::string_view text);

} // namespace kelvo
