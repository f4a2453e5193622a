#include "framework/window.h"

#include <cstdio>
#include <future>

#include "app_impl.h"
#include "framework/main_thread.h"
#include "load_trace.h"

namespace framework {

namespace {

const std::string closed_text = "the window is closed";
constexpr const char* requested_size_key = "framework-requested-size";

void add_script(WebKitUserContentManager* ucm, const std::string& source, const char* world) {
    WebKitUserScript* script =
        world
            ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    state->open.store(false);
    state->gtk_window = nullptr;
    state->webview = nullptr;
    // A hook may hold a handle of this very window; dropping them ends that cycle.
    state->focus_hooks.clear();
    AppImpl* app = state->app;
    bool last = false;
    {
        std::lock_guard lock(app->mutex);
        auto it = app->windows.find(state->label);
        if (it != app->windows.end() && it->second.get() == state)
            app->windows.erase(it);
        last = app->windows.empty();
    }
    // Nothing is left for the user to see or close: the application ends, as it would had the
    // user quit it. An exit asked for already keeps its own status.
    if (last && !app->exit_requested.load())
        app->handle.exit(0);
}

// Swallows file drops so the page does not navigate to a dropped file.
gboolean on_drag_drop(GtkWidget*, GdkDragContext* ctx, gint, gint, guint time, gpointer) {
    gtk_drag_finish(ctx, FALSE, FALSE, time);
    return TRUE;
}

// A committed load replaces the document: what the old one subscribed to ends with it.
void on_commit(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    auto* state = static_cast<WindowState*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    state->committed_url = uri ? uri : "";
    state->listened_events.clear();
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    // A copy: a hook may add another, or close the window.
    auto hooks = state->focus_hooks;
    for (auto& hook : hooks)
        hook();
    return FALSE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    auto* state = static_cast<WindowState*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    const auto address = address_without_query(uri ? uri : "");
    std::fprintf(stderr, "webshell: %s loaded %.*s\n", state->label.c_str(),
                 static_cast<int>(address.size()), address.data());
}

// A failed load is traced before its "loaded" line, with the engine's reason.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* state = static_cast<WindowState*>(data);
    const auto address = address_without_query(uri ? uri : "");
    std::fprintf(stderr, "webshell: %s failed to load %.*s: %s\n", state->label.c_str(),
                 static_cast<int>(address.size()), address.data(),
                 error && error->message ? error->message : "no reason given");
    return FALSE;
}

} // namespace

std::expected<Window, std::string> build_window(AppImpl& app, WindowConfig config) {
    if (config.label.empty())
        return std::unexpected(std::string("a window needs a label"));
    {
        std::lock_guard lock(app.mutex);
        if (app.windows.contains(config.label))
            return std::unexpected("a window with the label `" + config.label + "` already exists");
    }

    auto state = std::make_shared<WindowState>();
    state->label = config.label;
    state->app = &app;

    auto ucm = adopt(webkit_user_content_manager_new());
    if (app.context.config.app.inject_page_api)
        for (auto script : app.context.page_api_scripts)
            add_script(ucm.get(), std::string(script), nullptr);
    for (auto& script : config.init_scripts)
        add_script(ucm.get(), script, nullptr);
    attach_bridge(app, state, ucm.get());

    auto* webview =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context.get(),
                                     "user-content-manager", ucm.get(), nullptr));
    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    state->gtk_window = window;
    state->webview = webview;

    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.inner_size.width, config.inner_size.height);
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    if (config.min_inner_size)
        gtk_widget_set_size_request(GTK_WIDGET(webview), config.min_inner_size->width,
                                    config.min_inner_size->height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));
    if (config.drag_drop_handler)
        g_signal_connect(webview, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);

    // The GTK window and its web view each hold the state alive, so a handler connected to
    // either may borrow it: the web view can outlive its window while the engine holds it.
    for (GObject* owner : {G_OBJECT(window), G_OBJECT(webview)})
        g_object_set_data_full(
            owner, "framework-window-state", new std::shared_ptr<WindowState>(state),
            [](gpointer p) { delete static_cast<std::shared_ptr<WindowState>*>(p); });
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), state.get());
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), state.get());
    attach_tls_trust(app, state);
    g_signal_connect(webview, "load-changed", G_CALLBACK(on_commit), state.get());
    if (app.trace_loads) {
        g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), state.get());
        g_signal_connect(webview, "load-failed", G_CALLBACK(on_load_failed), state.get());
    }

    {
        std::lock_guard lock(app.mutex);
        app.windows.emplace(state->label, state);
    }

    if (config.maximized)
        gtk_window_maximize(window);
    gtk_widget_show(GTK_WIDGET(webview));
    if (config.visible) {
        if (config.focus)
            gtk_window_present(window);
        else {
            gtk_window_set_focus_on_map(window, FALSE);
            gtk_widget_show(GTK_WIDGET(window));
        }
    }

    std::string url = std::holds_alternative<ExternalPage>(config.page)
                          ? std::get<ExternalPage>(config.page).url
                          : app_page_url(std::get<AppPage>(config.page).path);
    webkit_web_view_load_uri(webview, url.c_str());
    return Window(state);
}

Window::Window(std::shared_ptr<WindowState> state) : state_(std::move(state)) {}

const std::string& Window::label() const {
    return state_->label;
}
bool Window::is_open() const {
    return state_->open.load();
}

// Runs `f(GtkWindow*, WebKitWebView*)` on the main thread, failing when the window is gone.
template <class F> auto Window::on_window(F&& f) const {
    using R = std::invoke_result_t<F, GtkWindow*, WebKitWebView*>;
    using Out = std::expected<R, std::string>;
    auto result = run_on_main([state = state_, fn = std::forward<F>(f)]() mutable -> Out {
        if (!state->gtk_window)
            return std::unexpected(closed_text);
        if constexpr (std::is_void_v<R>) {
            fn(state->gtk_window, state->webview);
            return {};
        } else {
            return fn(state->gtk_window, state->webview);
        }
    });
    if (!result)
        return Out(std::unexpected(result.error()));
    return *result;
}

std::expected<std::string, std::string> Window::url() const {
    return on_window([](GtkWindow*, WebKitWebView* v) {
        const char* uri = webkit_web_view_get_uri(v);
        return std::string(uri ? uri : "");
    });
}

std::expected<void, std::string> Window::show() const {
    return on_window([](GtkWindow* w, WebKitWebView*) {
        if (gtk_widget_get_visible(GTK_WIDGET(w)))
            return;
        // Showing is not a focus request: the window must not take the keyboard from the user.
        gboolean focus_on_map = gtk_window_get_focus_on_map(w);
        gtk_window_set_focus_on_map(w, FALSE);
        gtk_widget_show(GTK_WIDGET(w));
        gtk_window_set_focus_on_map(w, focus_on_map);
    });
}
std::expected<void, std::string> Window::hide() const {
    return on_window([](GtkWindow* w, WebKitWebView*) { gtk_widget_hide(GTK_WIDGET(w)); });
}
std::expected<void, std::string> Window::focus() const {
    return on_window([](GtkWindow* w, WebKitWebView*) { gtk_window_present(w); });
}
std::expected<void, std::string> Window::close() const {
    return on_window([](GtkWindow* w, WebKitWebView*) { gtk_widget_destroy(GTK_WIDGET(w)); });
}
std::expected<void, std::string> Window::maximize() const {
    return on_window([](GtkWindow* w, WebKitWebView*) { gtk_window_maximize(w); });
}
std::expected<void, std::string> Window::unmaximize() const {
    return on_window([](GtkWindow* w, WebKitWebView*) { gtk_window_unmaximize(w); });
}
std::expected<bool, std::string> Window::is_maximized() const {
    return on_window(
        [](GtkWindow* w, WebKitWebView*) -> bool { return gtk_window_is_maximized(w); });
}
std::expected<bool, std::string> Window::is_fullscreen() const {
    return on_window([](GtkWindow* w, WebKitWebView*) -> bool {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
        return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
    });
}
std::expected<bool, std::string> Window::is_visible() const {
    return on_window(
        [](GtkWindow* w, WebKitWebView*) -> bool { return gtk_widget_get_visible(GTK_WIDGET(w)); });
}
std::expected<void, std::string> Window::set_fullscreen(bool on) const {
    return on_window([on](GtkWindow* w, WebKitWebView*) {
        if (on)
            gtk_window_fullscreen(w);
        else
            gtk_window_unfullscreen(w);
    });
}
std::expected<void, std::string> Window::set_decorations(bool on) const {
    return on_window([on](GtkWindow* w, WebKitWebView*) { gtk_window_set_decorated(w, on); });
}
std::expected<bool, std::string> Window::is_decorated() const {
    return on_window(
        [](GtkWindow* w, WebKitWebView*) -> bool { return gtk_window_get_decorated(w); });
}
std::expected<void, std::string> Window::set_size(Size s) const {
    return on_window([s](GtkWindow* w, WebKitWebView*) {
        gtk_window_resize(w, s.width, s.height);
        g_object_set_data_full(G_OBJECT(w), requested_size_key, new Size(s),
                               [](gpointer p) { delete static_cast<Size*>(p); });
    });
}
std::expected<Size, std::string> Window::inner_size() const {
    return on_window([](GtkWindow*, WebKitWebView* v) {
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(v), &a);
        return Size{a.width, a.height};
    });
}
std::expected<void, std::string> Window::center() const {
    return on_window([](GtkWindow* w, WebKitWebView*) {
        GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
        GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk)
                                  : gdk_display_get_primary_monitor(display);
        if (!monitor)
            monitor = gdk_display_get_monitor(display, 0);
        if (!monitor)
            return;
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        int width = 0, height = 0;
        gtk_window_get_size(w, &width, &height);
        // Right after a resize GTK still reports the size of the last configure event; centre
        // for the size that was asked for.
        if (auto* asked = static_cast<Size*>(g_object_get_data(G_OBJECT(w), requested_size_key))) {
            width = asked->width;
            height = asked->height;
            g_object_set_data(G_OBJECT(w), requested_size_key, nullptr);
        }
        gtk_window_move(w, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    });
}
std::expected<void, std::string> Window::set_title(std::string title) const {
    return on_window([title = std::move(title)](GtkWindow* w, WebKitWebView*) {
        gtk_window_set_title(w, title.c_str());
    });
}
std::expected<std::string, std::string> Window::title() const {
    return on_window([](GtkWindow* w, WebKitWebView*) {
        const char* t = gtk_window_get_title(w);
        return std::string(t ? t : "");
    });
}
std::expected<int, std::string> Window::scale_factor() const {
    return on_window(
        [](GtkWindow* w, WebKitWebView*) { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); });
}
std::expected<void, std::string> Window::navigate(std::string url) const {
    return on_window([url = std::move(url)](GtkWindow*, WebKitWebView* v) {
        webkit_web_view_load_uri(v, url.c_str());
    });
}
std::expected<std::string, std::string> Window::committed_url() const {
    return on_window([state = state_](GtkWindow*, WebKitWebView*) { return state->committed_url; });
}
std::expected<void, std::string> Window::on_focus(std::function<void()> hook) const {
    return on_window([state = state_, hook = std::move(hook)](GtkWindow*, WebKitWebView*) mutable {
        state->focus_hooks.push_back(std::move(hook));
    });
}

namespace {

void website_data_cleared(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Window::Completion> done(static_cast<Window::Completion*>(data));
    GError* raw = nullptr;
    bool ok = webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result,
                                                       &raw);
    GErrorPtr error(raw);
    if (!*done)
        return;
    if (ok)
        (*done)({});
    else
        (*done)(std::unexpected(std::string(error ? error->message : "the engine gave no reason")));
}

} // namespace

std::expected<void, std::string> Window::clear_website_data(Completion done) const {
    return on_window([done = std::move(done)](GtkWindow*, WebKitWebView* v) mutable {
        WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(v);
        // A timespan of 0 means all data, however old.
        webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
                                          website_data_cleared, new Completion(std::move(done)));
    });
}

std::expected<void, std::string> Window::clear_website_data() const {
    if (on_main_thread())
        return std::unexpected(
            std::string("clearing website data cannot be waited for on the main thread"));
    auto result = std::make_shared<std::promise<std::expected<void, std::string>>>();
    auto answer = result->get_future();
    if (auto started = clear_website_data(
            [result](std::expected<void, std::string> r) { result->set_value(std::move(r)); });
        !started)
        return started;
    // The engine answers through the loop; once the loop has ended no answer will come, and
    // waiting on would hold up the shutdown that joins this thread.
    const AppImpl* app = state_->app;
    while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (app->stopping.load())
            return std::unexpected(std::string("the event loop has stopped"));
    return answer.get();
}

std::expected<void, std::string>
Window::with_webview(std::function<void(WebKitWebView*)> task) const {
    return on_window([task = std::move(task)](GtkWindow*, WebKitWebView* v) { task(v); });
}

} // namespace framework
