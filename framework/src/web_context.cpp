// The one web context every web view shares: web data in the identifier's folder, our own pages on
// the application scheme, and the optional extra certificate authority.
#include <glib/gstdio.h>

#include "app_impl.h"

namespace framework {
namespace {

const char* mime_for(std::string_view path) {
    auto ends = [&](std::string_view ext) {
        return path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext;
    };
    if (ends(".html") || ends(".htm"))
        return "text/html";
    if (ends(".js") || ends(".mjs"))
        return "text/javascript";
    if (ends(".css"))
        return "text/css";
    if (ends(".json"))
        return "application/json";
    if (ends(".png"))
        return "image/png";
    if (ends(".svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}

void serve_app_page(WebKitURISchemeRequest* request, gpointer data) {
    auto* app = static_cast<AppImpl*>(data);
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (path.empty() || path == "/")
        path = "/index.html";
    std::optional<std::string> body;
    if (app->context.assets)
        body = app->context.assets->get(path);
    if (!body) {
        GErrorPtr err(
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path.c_str()));
        webkit_uri_scheme_request_finish_error(request, err.get());
        return;
    }
    auto* owned = new std::string(std::move(*body));
    auto bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        owned);
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    gint64 size = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);
    webkit_uri_scheme_request_finish(request, stream.get(), size, mime_for(path));
}

std::string join_dir(const char* base, const std::string& leaf) {
    GCharPtr p(g_build_filename(base, leaf.c_str(), nullptr));
    return p.get();
}

} // namespace

std::expected<void, std::string> init_web_context(AppImpl& app) {
    const std::string& id = app.context.config.identifier.empty() ? std::string("webshell")
                                                                  : app.context.config.identifier;
    std::string data_dir = join_dir(g_get_user_data_dir(), id);
    std::string cache_dir = join_dir(g_get_user_cache_dir(), id);
    if (g_mkdir_with_parents(data_dir.c_str(), 0700) != 0)
        return std::unexpected("cannot create the web data folder " + data_dir);

    auto manager =
        adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                              "base-cache-directory", cache_dir.c_str(), nullptr));
    app.web_context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    auto* cookies = webkit_website_data_manager_get_cookie_manager(manager.get());
    std::string cookie_file = join_dir(data_dir.c_str(), "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(cookies, cookie_file.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    std::string scheme(app_scheme);
    webkit_web_context_register_uri_scheme(app.web_context.get(), scheme.c_str(), serve_app_page,
                                           &app, nullptr);
    auto* security = webkit_web_context_get_security_manager(app.web_context.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());

    if (!app.context.extra_ca_file.empty()) {
        GError* raw = nullptr;
        app.extra_ca =
            adopt(g_tls_certificate_new_from_file(app.context.extra_ca_file.c_str(), &raw));
        GErrorPtr err(raw);
        if (!app.extra_ca)
            return std::unexpected("cannot read the extra certificate authority " +
                                   app.context.extra_ca_file + ": " +
                                   (err ? err->message : "unknown error"));
    }
    return {};
}

} // namespace framework
