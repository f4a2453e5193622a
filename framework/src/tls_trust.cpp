// Trust for one extra certificate authority. WebKit offers no way to add an anchor, so a load that
// fails on TLS is checked here against that authority; a certificate it signed is allowed for the
// host names it was issued for, and the load is retried. Nothing weaker than a valid chain passes.
#include "app_impl.h"

namespace framework {
namespace {

constexpr int max_tls_retries = 3;

// The retry runs once the engine has finished with the failed load: a load started from inside
// its failure handler can be cancelled by that very failure's completion, and the window is then
// left with neither page.
void retry_later(WindowState& state, const char* uri) {
    auto* holder = static_cast<std::shared_ptr<WindowState>*>(
        g_object_get_data(G_OBJECT(state.webview), "framework-window-state"));
    if (!holder)
        return;
    struct Retry {
        std::shared_ptr<WindowState> state;
        std::string uri;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* retry = static_cast<Retry*>(data);
            if (retry->state->webview)
                webkit_web_view_load_uri(retry->state->webview, retry->uri.c_str());
            return G_SOURCE_REMOVE;
        },
        new Retry{*holder, uri}, [](gpointer data) { delete static_cast<Retry*>(data); });
}

bool verified_for(GTlsCertificate* cert, GTlsCertificate* ca, const char* host) {
    auto identity = adopt(g_network_address_new(host, 443));
    GTlsCertificateFlags flags =
        g_tls_certificate_verify(cert, G_SOCKET_CONNECTABLE(identity.get()), ca);
    return flags == 0;
}

gboolean on_tls_error(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* cert,
                      GTlsCertificateFlags, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    AppImpl* app = state->app;
    if (!app || !app->extra_ca || !cert)
        return FALSE;
    GUri* uri = g_uri_parse(failing_uri, G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return FALSE;
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    g_uri_unref(uri);
    if (host.empty() || !verified_for(cert, app->extra_ca.get(), host.c_str()))
        return FALSE;
    if (state->tls_allowed_hosts.contains(host)) {
        // The engine applies an allowance on its own time, so the first retry can still meet
        // the old verdict. A few more tries settle that; a certificate that keeps failing
        // after them fails the load, which also ends any reload loop.
        if (++state->tls_retries[host] > max_tls_retries)
            return FALSE;
        retry_later(*state, failing_uri);
        return TRUE;
    }

    WebKitWebContext* ctx = webkit_web_view_get_context(view);
    webkit_web_context_allow_tls_certificate_for_host(ctx, cert, host.c_str());
    state->tls_allowed_hosts.insert(host);
    // Frames and sub-resources on the certificate's other names fail quietly rather than
    // through this signal, so allow the certificate for every name it is valid for.
    GPtrArray* names = nullptr;
    g_object_get(cert, "dns-names", &names, nullptr);
    if (names) {
        for (guint i = 0; i < names->len; ++i) {
            auto* bytes = static_cast<GBytes*>(g_ptr_array_index(names, i));
            gsize len = 0;
            auto* raw = static_cast<const char*>(g_bytes_get_data(bytes, &len));
            std::string name(raw, len);
            if (name.empty() || name.find('*') != std::string::npos)
                continue;
            if (verified_for(cert, app->extra_ca.get(), name.c_str())) {
                webkit_web_context_allow_tls_certificate_for_host(ctx, cert, name.c_str());
                state->tls_allowed_hosts.insert(name);
            }
        }
        g_ptr_array_unref(names);
    }
    retry_later(*state, failing_uri);
    return TRUE;
}

} // namespace

void attach_tls_trust(AppImpl& app, const std::shared_ptr<WindowState>& state) {
    if (!app.extra_ca)
        return;
    g_signal_connect(state->webview, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error),
                     state.get());
}

} // namespace framework
