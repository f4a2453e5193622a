// Internal state of the application; only framework sources include this.
#pragma once

#include <atomic>
#include <gtk/gtk.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <typeindex>
#include <webkit2/webkit2.h>

#include "framework/app.h"
#include "glib_handles/handles.h"

namespace framework {

using glib_handles::adopt;
using glib_handles::GCharPtr;
using glib_handles::GErrorPtr;
using glib_handles::GObjectPtr;
using glib_handles::retain;

struct WindowState {
    std::string label;
    AppImpl* app = nullptr;
    // Touched on the main thread only. Null once the window is destroyed.
    GtkWindow* gtk_window = nullptr;
    WebKitWebView* webview = nullptr;
    std::atomic<bool> open{true};
    // Events this page asked to receive, and the address of the document now shown, as of its
    // last committed load (main thread only).
    std::set<std::string> listened_events;
    std::string committed_url;
    std::vector<std::function<void()>> focus_hooks; // main thread only
    // Hosts whose certificate we already accepted for this view, and how often a load was
    // retried for each since, to stop reload loops.
    std::set<std::string> tls_allowed_hosts;
    std::map<std::string, int> tls_retries;
};

struct AppImpl {
    Context context;
    InvokeHandler handler;
    App handle{*this};

    mutable std::mutex mutex; // guards windows, state, listeners
    std::map<std::string, std::shared_ptr<WindowState>, std::less<>> windows;
    std::map<std::type_index, std::shared_ptr<void>> state;
    struct ListenerEntry {
        std::string event;
        App::Listener fn;
    };
    std::map<std::uint64_t, ListenerEntry> listeners;
    std::uint64_t next_listener = 1;

    std::unique_ptr<ThreadPool> tasks;
    std::unique_ptr<ThreadPool> blocking;

    GObjectPtr<WebKitWebContext> web_context;
    GObjectPtr<GTlsCertificate> extra_ca;
    GMainLoop* loop = nullptr;
    // load_trace.h: one line on standard error per finished top-level load.
    bool trace_loads = false;
    std::atomic<int> exit_status{0};
    // Set by exit(); an exit asked for before the loop runs ends the loop as soon as it starts.
    std::atomic<bool> exit_requested{false};
    // Set once the loop has ended: nothing the loop would deliver comes any more.
    std::atomic<bool> stopping{false};
};

// Pieces implemented in separate files.
std::expected<void, std::string> init_web_context(AppImpl& app);
std::expected<Window, std::string> build_window(AppImpl& app, WindowConfig config);
void attach_bridge(AppImpl& app, const std::shared_ptr<WindowState>& state,
                   WebKitUserContentManager* ucm);
void attach_tls_trust(AppImpl& app, const std::shared_ptr<WindowState>& state);
// Whether the grants let a page at `page_url` in the window `window_label` call `key`.
bool admits(const AppImpl& app, std::string_view key, std::string_view window_label,
            std::string_view page_url);
// `payload_json` is JSON text; it goes to the page as written.
void deliver_event(WindowState& state, std::string_view event, std::string_view payload_json);

inline constexpr const char* bridge_world = "shellbridge";
inline constexpr const char* bridge_handler = "shellInvoke";

} // namespace framework
