// The framework's window and web-view queries, answered from GTK on the main thread.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/main_thread.h"
#include "framework_commands.h"

namespace framework {
namespace {

using Result = std::expected<nlohmann::json, std::string>;
using Json = nlohmann::json;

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

GdkWindowState gdk_state(GtkWindow* w) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
}

Result window_query_main(std::string_view name, AppImpl& app, WindowState& s, const Invoke& call) {
    GtkWindow* w = s.gtk_window;
    if (!w)
        return std::unexpected(std::string("the window is closed"));
    GtkWidget* widget = GTK_WIDGET(w);
    int scale = gtk_widget_get_scale_factor(widget);
    auto physical = [scale](int a, int b, const char* ka, const char* kb) {
        return Json{{ka, a * scale}, {kb, b * scale}};
    };
    if (name == "title")
        return Json(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
    if (name == "scale_factor")
        return scale;
    if (name == "inner_size") {
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(s.webview), &a);
        return physical(a.width, a.height, "width", "height");
    }
    if (name == "outer_size") {
        int width = 0, height = 0;
        GdkWindow* gdk = gtk_widget_get_window(widget);
        if (gdk) {
            GdkRectangle frame;
            gdk_window_get_frame_extents(gdk, &frame);
            width = frame.width;
            height = frame.height;
        } else {
            gtk_window_get_size(w, &width, &height);
        }
        return physical(width, height, "width", "height");
    }
    if (name == "inner_position") {
        int x = 0, y = 0;
        if (GdkWindow* gdk = gtk_widget_get_window(widget))
            gdk_window_get_origin(gdk, &x, &y);
        return physical(x, y, "x", "y");
    }
    if (name == "outer_position") {
        int x = 0, y = 0;
        gtk_window_get_position(w, &x, &y);
        return physical(x, y, "x", "y");
    }
    if (name == "is_fullscreen")
        return bool(gdk_state(w) & GDK_WINDOW_STATE_FULLSCREEN);
    if (name == "is_minimized")
        return bool(gdk_state(w) & GDK_WINDOW_STATE_ICONIFIED);
    if (name == "is_maximized")
        return bool(gtk_window_is_maximized(w));
    if (name == "is_focused")
        return bool(gtk_window_is_active(w));
    if (name == "is_decorated")
        return bool(gtk_window_get_decorated(w));
    if (name == "is_resizable" || name == "is_maximizable")
        return bool(gtk_window_get_resizable(w));
    if (name == "is_minimizable")
        return true;
    if (name == "is_closable")
        return bool(gtk_window_get_deletable(w));
    if (name == "is_visible")
        return bool(gtk_widget_get_visible(widget));
    if (name == "is_enabled")
        return bool(gtk_widget_get_sensitive(widget));
    if (name == "is_always_on_top")
        return bool(gdk_state(w) & GDK_WINDOW_STATE_ABOVE);
    if (name == "theme") {
        gboolean dark = FALSE;
        g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark,
                     nullptr);
        return Json(dark ? "dark" : "light");
    }
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (name == "current_monitor") {
        GdkWindow* gdk = gtk_widget_get_window(widget);
        return gdk ? monitor_json(gdk_display_get_monitor_at_window(display, gdk)) : Json(nullptr);
    }
    if (name == "primary_monitor")
        return monitor_json(gdk_display_get_primary_monitor(display));
    if (name == "available_monitors") {
        Json list = Json::array();
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
            list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
        return list;
    }
    if (name == "monitor_from_point") {
        auto x = call.require<double>("x");
        if (!x)
            return std::unexpected(x.error());
        auto y = call.require<double>("y");
        if (!y)
            return std::unexpected(y.error());
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            GdkMonitor* m = gdk_display_get_monitor(display, i);
            GdkRectangle geo;
            gdk_monitor_get_geometry(m, &geo);
            int sc = gdk_monitor_get_scale_factor(m);
            if (*x >= geo.x * sc && *x < (geo.x + geo.width) * sc && *y >= geo.y * sc &&
                *y < (geo.y + geo.height) * sc)
                return monitor_json(m);
        }
        return nullptr;
    }
    if (name == "cursor_position") {
        GdkSeat* seat = gdk_display_get_default_seat(display);
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        int x = 0, y = 0;
        if (pointer)
            gdk_device_get_position(pointer, nullptr, &x, &y);
        return physical(x, y, "x", "y");
    }
    if (name == "get_all_windows") {
        Json labels = Json::array();
        std::lock_guard lock(app.mutex);
        for (auto& [label, st] : app.windows)
            labels.push_back(label);
        return labels;
    }
    if (name == "internal_toggle_maximize") {
        if (gtk_window_get_resizable(w)) {
            if (gtk_window_is_maximized(w))
                gtk_window_unmaximize(w);
            else
                gtk_window_maximize(w);
        }
        return nullptr;
    }
    if (name == "activity_name" || name == "scene_identifier")
        return std::unexpected("Command plugin:window|" + std::string(name) +
                               " is not supported on this platform");
    return std::unexpected("Command plugin:window|" + std::string(name) + " not supported");
}

Result webview_query_main(std::string_view name, AppImpl& app, WindowState& s) {
    if (!s.webview)
        return std::unexpected(std::string("the window is closed"));
    if (name == "get_all_webviews") {
        Json list = Json::array();
        std::lock_guard lock(app.mutex);
        for (auto& [label, st] : app.windows)
            list.push_back({{"label", label}, {"windowLabel", label}});
        return list;
    }
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(s.webview));
    if (name == "webview_position")
        return Json{{"x", 0}, {"y", 0}};
    if (name == "webview_size") {
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(s.webview), &a);
        return Json{{"width", a.width * scale}, {"height", a.height * scale}};
    }
    if (name == "internal_toggle_devtools") {
        WebKitSettings* settings = webkit_web_view_get_settings(s.webview);
        if (!settings || !webkit_settings_get_enable_developer_extras(settings))
            return std::unexpected(std::string("the developer tools are not enabled"));
        WebKitWebInspector* inspector = webkit_web_view_get_inspector(s.webview);
        if (webkit_web_inspector_is_attached(inspector))
            webkit_web_inspector_close(inspector);
        else
            webkit_web_inspector_show(inspector);
        return nullptr;
    }
    return std::unexpected("Command plugin:webview|" + std::string(name) + " not supported");
}

} // namespace

Result window_command(std::string_view name, AppImpl& app,
                      const std::shared_ptr<WindowState>& caller, const Invoke& call) {
    auto r = run_on_main([&] { return window_query_main(name, app, *caller, call); });
    if (!r)
        return std::unexpected(r.error());
    return *r;
}

Result webview_command(std::string_view name, AppImpl& app,
                       const std::shared_ptr<WindowState>& caller) {
    auto r = run_on_main([&] { return webview_query_main(name, app, *caller); });
    if (!r)
        return std::unexpected(r.error());
    return *r;
}

} // namespace framework
