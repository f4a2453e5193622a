#include "startup/panel_url.h"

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

bool is_app_host_https(const weburl::Url& url) {
    // The setting as the parser serialises it, so both sides of the comparison are canonical.
    static const std::string host = [] {
        auto panel = weburl::parse(panel_url());
        return panel ? std::string(panel->hostname_view()) : std::string();
    }();
    return url.scheme() == "https" && url.has_host() && !host.empty() &&
           url.hostname_view() == host;
}

} // namespace kelvo
