// The framework's window and web-view queries, answered on the main thread: through the
// window's own methods where it has one, from GTK otherwise.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "command_table.h"
#include "framework/main_thread.h"
#include "framework_commands.h"

namespace framework {
namespace {

using Result = std::expected<nlohmann::json, std::string>;
using Json = nlohmann::json;

// Describes a monitor in physical pixels. GDK reports geometry and work area in logical ones, so
// each number is multiplied by this monitor's own scale: a width of 1920 at scale 2 is reported as
// 3840. A null monitor becomes JSON null, which lets callers pass on GDK's answer unchecked.
Json monitor_json(GdkMonitor* m) {
    if (!m)
        return nullptr;
    GdkRectangle geo, work;
    gdk_monitor_get_geometry(m, &geo);
    gdk_monitor_get_workarea(m, &work);
    int scale = gdk_monitor_get_scale_factor(m);
    const char* model = gdk_monitor_get_model(m);
    return Json{{"name", model ? Json(model) : Json(nullptr)},
                {"scaleFactor", scale},
                {"position", {{"x", geo.x * scale}, {"y", geo.y * scale}}},
                {"size", {{"width", geo.width * scale}, {"height", geo.height * scale}}},
                {"workArea",
                 {{"position", {{"x", work.x * scale}, {"y", work.y * scale}}},
                  {"size", {{"width", work.width * scale}, {"height", work.height * scale}}}}}};
}

// A window that is not realized has no GdkWindow yet; it counts as having no state flags, so the
// queries built on this answer false.
GdkWindowState gdk_state(GtkWindow* w) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
}

// What one window or web-view query works on; the window is open.
struct Target {
    // The references are borrowed from run_query, which waits for the query's result, so a Target
    // must not be kept beyond the query it was made for.
    AppImpl& app;
    WindowState& state;
    Window window;
    const Invoke& call;

    GtkWindow* gtk() const { return state.gtk_window; }
    GtkWidget* widget() const { return GTK_WIDGET(state.gtk_window); }
    int scale() const { return gtk_widget_get_scale_factor(widget()); }
    // A pair in logical pixels as the page wants it: in physical ones.
    Json physical(int a, int b, const char* ka, const char* kb) const {
        // Uses the window's scale factor, unlike monitor_json, which uses the monitor's.
        return Json{{ka, a * scale()}, {kb, b * scale()}};
    }
};

// Turns the answer of one of the window's own methods into a query result, passing its error on
// unchanged.
template <class T> Result from(std::expected<T, std::string> r) {
    if (!r)
        return std::unexpected(r.error());
    return Json(std::move(*r));
}

// Shared by inner_size and webview_size, which therefore cannot disagree.
Result physical_inner_size(const Target& t) {
    auto size = t.window.inner_size();
    if (!size)
        return std::unexpected(size.error());
    return t.physical(size->width, size->height, "width", "height");
}

// Each window holds one web view under the same label, so one list serves both tables; as_webviews
// only changes the shape of the entries.
Result labels_of_windows(const Target& t, bool as_webviews) {
    Json list = Json::array();
    // Held while the map is walked, so that no window is added or removed under the iteration by
    // code that takes the same mutex.
    std::lock_guard lock(t.app.mutex);
    for (auto& [label, st] : t.app.windows)
        list.push_back(as_webviews ? Json{{"label", label}, {"windowLabel", label}} : Json(label));
    return list;
}

// The point is in physical pixels, so each monitor's rectangle is scaled by its own factor before
// the comparison. Left and top edges are inside, right and bottom outside: a monitor at 0 with
// width 1920 and scale 1 holds x = 1919 but not 1920. The first match is returned.
Result monitor_from_point(const Target& t) {
    auto x = t.call.require<double>("x");
    if (!x)
        return std::unexpected(x.error());
    auto y = t.call.require<double>("y");
    if (!y)
        return std::unexpected(y.error());
    GdkDisplay* display = gtk_widget_get_display(t.widget());
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* m = gdk_display_get_monitor(display, i);
        GdkRectangle geo;
        gdk_monitor_get_geometry(m, &geo);
        int sc = gdk_monitor_get_scale_factor(m);
        if (*x >= geo.x * sc && *x < (geo.x + geo.width) * sc && *y >= geo.y * sc &&
            *y < (geo.y + geo.height) * sc)
            return monitor_json(m);
    }
    // A point outside every monitor is a valid question, answered with null rather than an error.
    return nullptr;
}

Result outer_size(const Target& t) {
    int width = 0, height = 0;
    // The frame extents include the window manager's decorations. Before the window is realized
    // there is no frame to measure, so GTK's own size, without decorations, stands in.
    if (GdkWindow* gdk = gtk_widget_get_window(t.widget())) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        width = frame.width;
        height = frame.height;
    } else {
        gtk_window_get_size(t.gtk(), &width, &height);
    }
    return t.physical(width, height, "width", "height");
}

Result toggle_maximize(const Target& t) {
    // A window that cannot be resized is left alone and the call still succeeds. This is the same
    // property is_maximizable reports.
    if (!gtk_window_get_resizable(t.gtk()))
        return nullptr;
    auto maximized = t.window.is_maximized();
    if (!maximized)
        return std::unexpected(maximized.error());
    auto done = *maximized ? t.window.unmaximize() : t.window.maximize();
    if (!done)
        return std::unexpected(done.error());
    return nullptr;
}

using Query = Result (*)(const Target&);
// One row of a query table. The handlers are plain function pointers, so a lambda in the table
// cannot capture; whatever it needs has to come through Target.
struct QueryEntry {
    std::string_view name;
    Query run;
};

// For names that are known but have no meaning here; an unknown name is refused earlier, in
// run_query.
Result not_on_this_platform(const Target& t) {
    return std::unexpected("Command " + t.call.command() + " is not supported on this platform");
}

// Sorted by name.
constexpr auto window_queries = std::to_array<QueryEntry>({
    {"activity_name", not_on_this_platform},
    {"available_monitors",
     [](const Target& t) -> Result {
         GdkDisplay* display = gtk_widget_get_display(t.widget());
         Json list = Json::array();
         for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
             list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
         return list;
     }},
    {"current_monitor",
     [](const Target& t) -> Result {
         GdkWindow* gdk = gtk_widget_get_window(t.widget());
         GdkDisplay* display = gtk_widget_get_display(t.widget());
         // Before the window is realized it lies on no monitor, and the answer is null.
         return gdk ? monitor_json(gdk_display_get_monitor_at_window(display, gdk)) : Json(nullptr);
     }},
    {"cursor_position",
     [](const Target& t) -> Result {
         // A display may have no seat or pointer; the position then stays at 0, 0 instead of
         // failing the query.
         GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(t.widget()));
         GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
         int x = 0, y = 0;
         if (pointer)
             gdk_device_get_position(pointer, nullptr, &x, &y);
         return t.physical(x, y, "x", "y");
     }},
    {"get_all_windows", [](const Target& t) { return labels_of_windows(t, false); }},
    {"inner_position",
     [](const Target& t) -> Result {
         // The origin of the window's content, excluding decorations the window manager draws; it
         // stays 0, 0 until the window is realized.
         int x = 0, y = 0;
         if (GdkWindow* gdk = gtk_widget_get_window(t.widget()))
             gdk_window_get_origin(gdk, &x, &y);
         return t.physical(x, y, "x", "y");
     }},
    {"inner_size", physical_inner_size},
    {"internal_toggle_maximize", toggle_maximize},
    {"is_always_on_top",
     [](const Target& t) -> Result { return bool(gdk_state(t.gtk()) & GDK_WINDOW_STATE_ABOVE); }},
    {"is_closable",
     [](const Target& t) -> Result { return bool(gtk_window_get_deletable(t.gtk())); }},
    {"is_decorated", [](const Target& t) { return from(t.window.is_decorated()); }},
    {"is_enabled",
     [](const Target& t) -> Result { return bool(gtk_widget_get_sensitive(t.widget())); }},
    {"is_focused", [](const Target& t) -> Result { return bool(gtk_window_is_active(t.gtk())); }},
    {"is_fullscreen", [](const Target& t) { return from(t.window.is_fullscreen()); }},
    {"is_maximizable",
     [](const Target& t) -> Result { return bool(gtk_window_get_resizable(t.gtk())); }},
    {"is_maximized", [](const Target& t) { return from(t.window.is_maximized()); }},
    {"is_minimizable", [](const Target&) -> Result { return true; }},
    {"is_minimized",
     [](const Target& t) -> Result {
         return bool(gdk_state(t.gtk()) & GDK_WINDOW_STATE_ICONIFIED);
     }},
    {"is_resizable",
     [](const Target& t) -> Result { return bool(gtk_window_get_resizable(t.gtk())); }},
    {"is_visible", [](const Target& t) { return from(t.window.is_visible()); }},
    {"monitor_from_point", monitor_from_point},
    {"outer_position",
     [](const Target& t) -> Result {
         int x = 0, y = 0;
         // Unlike inner_position, this asks for the position with the window manager's frame taken
         // into account, as far as GTK knows it.
         gtk_window_get_position(t.gtk(), &x, &y);
         return t.physical(x, y, "x", "y");
     }},
    {"outer_size", outer_size},
    {"primary_monitor",
     [](const Target& t) -> Result {
         // A display need not have a primary monitor; GDK then returns null and the page gets
         // null.
         return monitor_json(gdk_display_get_primary_monitor(gtk_widget_get_display(t.widget())));
     }},
    {"scale_factor", [](const Target& t) { return from(t.window.scale_factor()); }},
    {"scene_identifier", not_on_this_platform},
    {"theme",
     [](const Target&) -> Result {
         // Must be a gboolean, not a bool: g_object_get writes through the pointer as an int-sized
         // value. The answer reflects the application's dark preference, not the name of the GTK
         // theme.
         gboolean dark = FALSE;
         g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark,
                      nullptr);
         return Json(dark ? "dark" : "light");
     }},
    {"title", [](const Target& t) { return from(t.window.title()); }},
});
// find_entry is a binary search and would miss entries that are out of place, so a misplaced row
// stops the build. The comparison is strict, so a duplicate name does too.
static_assert(sorted_by_name(window_queries), "the window queries must be sorted by name");

constexpr auto webview_queries = std::to_array<QueryEntry>({
    {"get_all_webviews", [](const Target& t) { return labels_of_windows(t, true); }},
    {"internal_toggle_devtools",
     [](const Target& t) -> Result {
         WebKitWebView* view = t.state.webview;
         WebKitSettings* settings = webkit_web_view_get_settings(view);
         // The inspector works only with developer extras switched on, so the page gets an error
         // instead of a call with no effect.
         if (!settings || !webkit_settings_get_enable_developer_extras(settings))
             return std::unexpected(std::string("the developer tools are not enabled"));
         WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
         if (webkit_web_inspector_is_attached(inspector))
             webkit_web_inspector_close(inspector);
         else
             webkit_web_inspector_show(inspector);
         return nullptr;
     }},
    // The web view fills its window.
    {"webview_position",
     [](const Target&) -> Result {
         return Json{{"x", 0}, {"y", 0}};
     }},
    {"webview_size", physical_inner_size},
});
static_assert(sorted_by_name(webview_queries), "the web-view queries must be sorted by name");

template <std::size_t N>
Result run_query(const std::array<QueryEntry, N>& table, std::string_view group,
                 std::string_view name, AppImpl& app, const std::shared_ptr<WindowState>& target,
                 const Invoke& call) {
    // Looked up before going to the main thread, so an unknown name costs no trip there.
    const QueryEntry* entry = find_entry(table, name);
    if (!entry)
        return std::unexpected("Command plugin:" + std::string(group) + "|" + std::string(name) +
                               " not supported");
    // Two results are nested here: the outer one fails if the work could not be run on the main
    // thread, the inner one is the query's own answer.
    auto r = run_on_main([&]() -> Result {
        // The shared pointer keeps the state alive but not its widgets. The test has to run on the
        // main thread, together with the query, so that the window cannot close between the two;
        // the queries rely on it and use both pointers unchecked.
        if (!target->gtk_window || !target->webview)
            return std::unexpected(std::string("the window is closed"));
        return entry->run(Target{app, *target, Window(target), call});
    });
    if (!r)
        return std::unexpected(r.error());
    return *r;
}

} // namespace

// The target has already been chosen and admitted by about_target, so it may be a window other
// than the caller's.
Result window_command(std::string_view name, AppImpl& app,
                      const std::shared_ptr<WindowState>& target, const Invoke& call) {
    return run_query(window_queries, "window", name, app, target, call);
}

Result webview_command(std::string_view name, AppImpl& app,
                       const std::shared_ptr<WindowState>& target, const Invoke& call) {
    return run_query(webview_queries, "webview", name, app, target, call);
}

} // namespace framework
