#include "panel_url.h"

#include <algorithm>

#include "kelvo/build_settings.h"
#include "weburl/url.h"

namespace kelvo {

std::string panel_url() {
    std::string url = "https://";
    url += build::app_host;
    url += "/app/banking?standalone=1&sv=";
    url += panel_sv;
    return url;
}

std::string choose_start_address(const std::vector<std::string>& args, std::string_view panel) {
    if (args.size() < 2) {
        return std::string(panel);
    }
    const std::string& first = args[1];
    const auto candidate = weburl::parse(first);
    const auto built_in = weburl::parse(panel);
    if (!candidate || !built_in || candidate->scheme() != "https" || !candidate->has_host() ||
        !built_in->has_host() || candidate->hostname() != built_in->hostname()) {
        return std::string(panel);
    }
    return first;
}

std::string choose_start_address(const std::vector<std::string>& args) {
    return choose_start_address(args, panel_url());
}

std::optional<SigninMode> find_signin_mode(const std::vector<std::string>& args) {
    const bool signout = std::ranges::find(args, signout_switch) != args.end();
    const bool state = std::ranges::find(args, signin_state_switch) != args.end();
    if (state) {
        return SigninMode::state;
    }
    if (signout) {
        return SigninMode::signout;
    }
    return std::nullopt;
}

} // namespace kelvo
