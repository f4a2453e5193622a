// The yardstick for the shell's benchmarks: the least a WebKitGTK program does to show one page.
// A GtkWindow with one WebKitWebView, nothing else, and only what a fair comparison needs:
//
//   bare_webview [--ca FILE] [--echo NAME] URL
//
// --ca FILE   on a TLS failure, trusts a certificate FILE's authority issued for the host and loads
//             again (what the shell's test build does with its extra authority)
// --echo NAME registers a script message handler NAME (with reply) in the page's own world that
//             answers every message with the message itself
//
// Prints "bare: loaded <uri>" on standard error whenever a top-level load finishes, and sizes its
// window like the shell's main window (1280x800, maximized).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <webkit2/webkit2.h>

namespace {

struct GObjectUnref {
    void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

struct Options {
    std::string ca_file;
    std::string echo_handler;
    std::string url;
};

struct State {
    GObjectPtr<GTlsCertificate> ca;
    std::string trusted_host; // the one host allowed so far; a second failure there is final
};

bool parse_options(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--ca" || arg == "--echo") && i + 1 < argc) {
            (arg == "--ca" ? out.ca_file : out.echo_handler) = argv[++i];
        } else if (!arg.starts_with("--") && out.url.empty()) {
            out.url = arg;
        } else {
            return false;
        }
    }
    return !out.url.empty();
}

std::string host_of(const char* uri) {
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed)
        return {};
    std::string host = g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "";
    g_uri_unref(parsed);
    return host;
}

gboolean on_tls_error(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* cert,
                      GTlsCertificateFlags, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (!state->ca || !cert)
        return FALSE;
    const std::string host = host_of(failing_uri);
    if (host.empty() || host == state->trusted_host)
        return FALSE;
    GObjectPtr<GSocketConnectable> identity(g_network_address_new(host.c_str(), 443));
    if (g_tls_certificate_verify(cert, identity.get(), state->ca.get()) != 0)
        return FALSE;
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), cert,
                                                      host.c_str());
    state->trusted_host = host;
    webkit_web_view_load_uri(view, failing_uri);
    return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    const char* uri = webkit_web_view_get_uri(view);
    std::fprintf(stderr, "bare: loaded %s\n", uri ? uri : "");
}

gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer) {
    webkit_script_message_reply_return_value(reply, value);
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: bare_webview [--ca FILE] [--echo NAME] URL\n");
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bare_webview: cannot open the display\n");
        return 1;
    }

    State state;
    if (!options.ca_file.empty()) {
        GError* raw = nullptr;
        state.ca.reset(g_tls_certificate_new_from_file(options.ca_file.c_str(), &raw));
        std::unique_ptr<GError, GErrorFree> error(raw);
        if (!state.ca) {
            std::fprintf(stderr, "bare_webview: cannot read %s: %s\n", options.ca_file.c_str(),
                         error ? error->message : "unknown error");
            return 1;
        }
    }

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    if (!options.echo_handler.empty()) {
        webkit_user_content_manager_register_script_message_handler_with_reply(
            content.get(), options.echo_handler.c_str(), nullptr);
        const std::string signal = "script-message-with-reply-received::" + options.echo_handler;
        g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(on_echo), nullptr);
    }

    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content.get(), nullptr));
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), &state);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);

    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, "bare_webview");
    gtk_window_set_default_size(window, 1280, 800);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_maximize(window);
    gtk_widget_show_all(GTK_WIDGET(window));

    webkit_web_view_load_uri(view, options.url.c_str());
    gtk_main();
    return 0;
}
