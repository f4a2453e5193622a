/*
 * Runs the application from start to exit and gives other threads access to it through App.
 * Builder::run sets up the display, the thread pools and the web context, calls the setup hook,
 * then blocks in the GLib main loop until exit() quits it. Windows, managed values and listeners
 * share one mutex, which is released before any listener is called. An event reaches native
 * listeners on the emitting thread first, then is queued to the main thread for each window's
 * page.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app_impl.h"
#include "call_protocol.h"
#include "framework/main_thread.h"
#include "load_trace.h"

namespace framework {

// Leading slashes are dropped because the prefix already ends in one: "/index.html" and
// "index.html" give the same address, and an empty path gives the root.
std::string app_page_url(std::string_view path) {
    std::string url(app_scheme);
    url += "://localhost/";
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    url += path;
    return url;
}

Builder& Builder::invoke_handler(InvokeHandler h) {
    handler_ = std::move(h);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

namespace {

void set_default_icon(const Image& icon) {
    // Four bytes per pixel, so a 32 by 32 icon needs 4096. With fewer, the pixbuf would read past
    // the end of the buffer.
    if (icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4)
        return;
    // The pixbuf borrows the pixels without copying them, so they must outlive it; run() passes
    // the icon stored in impl, not a temporary.
    auto pixbuf =
        adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                       icon.height, icon.width * 4, nullptr, nullptr));
    gtk_window_set_default_icon(pixbuf.get());
}

} // namespace

std::expected<int, std::string> Builder::run(Context context) {
    mark_main_thread();
    if (!gtk_init_check(nullptr, nullptr))
        return std::unexpected(std::string("cannot open the display"));

    auto impl = std::make_unique<AppImpl>();
    impl->context = std::move(context);
    impl->handler = std::move(handler_);
    impl->trace_loads = load_trace_requested();
    impl->tasks = std::make_unique<ThreadPool>("shell-task", 4);
    impl->blocking = std::make_unique<ThreadPool>("shell-blocking", 8);
    if (impl->context.window_icon)
        set_default_icon(*impl->context.window_icon);
    if (auto ok = check_supported(impl->context.config); !ok)
        return std::unexpected(ok.error());
    if (auto ok = init_web_context(*impl); !ok)
        return std::unexpected(ok.error());

    if (setup_) {
        if (auto ok = setup_(impl->handle); !ok)
            return std::unexpected(ok.error());
    }

    impl->loop = g_main_loop_new(nullptr, FALSE);
    // An exit() during setup may have found no loop to quit, so the flag keeps the loop from being
    // entered. One that comes after this check still works: its queued closure runs inside the
    // loop.
    if (!impl->exit_requested.load())
        g_main_loop_run(impl->loop);
    // Raised before the pools shut down, so a task still running there can see that the loop has
    // ended.
    impl->stopping.store(true);
    stop_main_queue();
    impl->tasks->shutdown();
    impl->blocking->shutdown();
    int status = impl->exit_status.load();
    // Windows and web views are torn down with the process; WebKit's child processes end when
    // their connection to us closes.
    g_main_loop_unref(impl->loop);
    // Left allocated on purpose: window states and closures hold raw pointers to it.
    impl.release();
    return status;
}

const Context& App::context() const {
    return impl_.context;
}

// The first value of a type stays: a second call for that type returns false and replaces nothing.
bool App::manage_any(std::type_index type, std::shared_ptr<void> value) {
    std::lock_guard lock(impl_.mutex);
    return impl_.state.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> App::state_any(std::type_index type) const {
    std::lock_guard lock(impl_.mutex);
    auto it = impl_.state.find(type);
    return it == impl_.state.end() ? nullptr : it->second;
}

std::expected<Window, std::string> App::create_window(WindowConfig config) {
    auto* impl = &impl_;
    auto result = run_on_main([impl, config = std::move(config)]() mutable {
        return build_window(*impl, std::move(config));
    });
    if (!result)
        return std::unexpected(result.error());
    return *result;
}

std::optional<Window> App::window(std::string_view label) const {
    std::lock_guard lock(impl_.mutex);
    auto it = impl_.windows.find(label);
    if (it == impl_.windows.end())
        return std::nullopt;
    return Window(it->second);
}

std::vector<Window> App::windows() const {
    std::lock_guard lock(impl_.mutex);
    std::vector<Window> out;
    for (auto& [label, state] : impl_.windows)
        out.emplace_back(state);
    return out;
}

bool App::spawn(std::function<void()> task) {
    return impl_.tasks->spawn(std::move(task));
}
bool App::spawn_blocking(std::function<void()> task) {
    return impl_.blocking->spawn(std::move(task));
}

void App::notify_listeners(std::string_view event, const nlohmann::json& payload) {
    // Copied under the lock and called after it, since the mutex is not recursive and a listener
    // may itself call listen() or unlisten(). A listener removed in between can still get this
    // event.
    std::vector<Listener> local;
    {
        std::lock_guard lock(impl_.mutex);
        for (auto& [id, entry] : impl_.listeners)
            if (entry.event == event)
                local.push_back(entry.fn);
    }
    for (auto& fn : local)
        fn(payload);
}

void App::deliver_to_pages(std::string_view event, const std::string& payload_json) {
    for (auto& w : windows()) {
        // The closure owns its strings and shares the window state, because it may run after the
        // caller's arguments are gone.
        run_on_main_async([state = w.state(), name = std::string(event), payload_json] {
            deliver_event(*state, name, payload_json);
        });
    }
}

void App::emit(std::string_view event, const nlohmann::json& payload) {
    notify_listeners(event, payload);
    deliver_to_pages(event, json_text(payload));
}

void App::emit_json_text(std::string_view event, std::string payload_json) {
    bool any_listener = false;
    {
        std::lock_guard lock(impl_.mutex);
        for (auto& [id, entry] : impl_.listeners)
            any_listener = any_listener || entry.event == event;
    }
    // Parsing is skipped when no native listener wants the event; pages take the text as it is.
    if (any_listener)
        notify_listeners(event, nlohmann::json::parse(payload_json, nullptr, false));
    deliver_to_pages(event, payload_json);
}

std::uint64_t App::listen(std::string event, Listener listener) {
    std::lock_guard lock(impl_.mutex);
    auto id = impl_.next_listener++;
    impl_.listeners.emplace(id, AppImpl::ListenerEntry{std::move(event), std::move(listener)});
    return id;
}

void App::unlisten(std::uint64_t id) {
    std::lock_guard lock(impl_.mutex);
    impl_.listeners.erase(id);
}

bool App::exit(int status) {
    // The status is stored before the flag, so whoever sees the request also sees its status.
    impl_.exit_status.store(status);
    impl_.exit_requested.store(true);
    auto* impl = &impl_;
    return run_on_main_async([impl] {
        if (impl->loop)
            g_main_loop_quit(impl->loop);
    });
}

} // namespace framework
