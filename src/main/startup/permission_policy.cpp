#include "startup/permission_policy.h"

#include <webkit2/webkit2.h>

#include "weburl/url.h"

namespace kelvo {

std::optional<std::string> permission_host(std::string_view start_address) {
    auto url = weburl::parse(start_address);
    if (!url || !url->has_host())
        return std::nullopt;
    return url->hostname();
}

bool same_permission_host(const char* current_url, const std::optional<std::string>& host) {
    if (!current_url)
        return false;
    auto url = weburl::parse(current_url);
    if (!url || !url->has_host() || !host)
        return false;
    return url->hostname() == *host;
}

namespace {

// The start host, and the window whose document asks. Only the document of the last committed
// load counts: the view's own address moves to a new page as soon as its load starts, while the
// old document can still ask.
struct PermissionState {
    std::optional<std::string> host;
    framework::Window window;
};

gboolean handle_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                   gpointer data) {
    const auto* state = static_cast<const PermissionState*>(data);
    bool allow = false;
    // Only the host of the top-level document counts, whichever frame asked.
    auto committed = state->window.committed_url();
    if (committed && same_permission_host(committed->c_str(), state->host)) {
        GType type = G_OBJECT_TYPE(request);
        allow = g_type_is_a(type, webkit_geolocation_permission_request_get_type()) ||
                g_type_is_a(type, webkit_user_media_permission_request_get_type());
    }
    if (allow)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

} // namespace

std::expected<void, std::string> install_permission_handler(const framework::Window& window,
                                                            std::optional<std::string> host) {
    return window.with_webview([window, host = std::move(host)](WebKitWebView* view) {
        // The state lives as long as the view's handler.
        g_signal_connect_data(
            view, "permission-request", G_CALLBACK(handle_permission_request),
            new PermissionState{host, window},
            [](gpointer p, GClosure*) { delete static_cast<PermissionState*>(p); },
            GConnectFlags(0));
    });
}

void enable_media_settings(WebKitWebView* view) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    if (!settings)
        return;
    webkit_settings_set_enable_webrtc(settings, TRUE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
}

} // namespace kelvo
