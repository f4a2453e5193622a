// The start address of the windowed run: the built-in panel address, or the first argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "weburl/url.h"

namespace kelvo {

// The panel's own version in the start address; not the package version.
inline constexpr std::string_view panel_sv = "1.0.0.15";

// "https://" + the application host of this build + "/app/banking?standalone=1&sv=" + panel_sv.
std::string panel_url();

// `args` is the whole argument list, program name first. The first argument replaces
// `panel` only when it is an https address whose host, as the URL parser serialises it, is
// `panel`'s host; it is then kept exactly as given. Anything else silently gives `panel`. Later
// arguments are never looked at.
std::string choose_start_address(const std::vector<std::string>& args, std::string_view panel);

// The same with panel_url().
std::string choose_start_address(const std::vector<std::string>& args);

// True for an https address whose host, as the URL parser serialises it, is this build's
// application host: the one rule behind the start address, the trusted caller and the commands
// that open panel addresses.
bool is_app_host_https(const weburl::Url& url);

} // namespace kelvo
