// Windows with one web view each. A Window is a cheap handle usable from any thread; every
// operation runs on the GTK main thread and reports failure as text.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWindow GtkWindow;

namespace framework {

struct WindowState;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

class Window {
public:
    explicit Window(std::shared_ptr<WindowState> state);

    const std::string& label() const;
    bool is_open() const;

    std::expected<std::string, std::string> url() const;
    std::expected<void, std::string> show() const;
    std::expected<void, std::string> hide() const;
    std::expected<void, std::string> focus() const;
    std::expected<void, std::string> close() const;
    std::expected<void, std::string> maximize() const;
    std::expected<void, std::string> unmaximize() const;
    std::expected<bool, std::string> is_maximized() const;
    std::expected<bool, std::string> is_fullscreen() const;
    std::expected<bool, std::string> is_visible() const;
    std::expected<void, std::string> set_fullscreen(bool on) const;
    std::expected<void, std::string> set_decorations(bool on) const;
    std::expected<bool, std::string> is_decorated() const;
    std::expected<void, std::string> set_size(Size logical) const;
    std::expected<Size, std::string> inner_size() const; // logical pixels
    // Moves the window to the middle of the work area of the monitor it is on.
    std::expected<void, std::string> center() const;
    std::expected<void, std::string> set_title(std::string title) const;
    std::expected<std::string, std::string> title() const;
    std::expected<int, std::string> scale_factor() const;
    // Starts loading `url` in the web view; the current document stays until the load commits.
    std::expected<void, std::string> navigate(std::string url) const;
    // The address of the document the web view shows, as of its last committed load: unlike
    // url(), it does not move on while a new page is still loading, so it names the document
    // that can act now. Empty before the first load commits.
    std::expected<std::string, std::string> committed_url() const;

    // Runs `hook` on the main thread each time the window gains the keyboard focus, for as long
    // as the window lives.
    std::expected<void, std::string> on_focus(std::function<void()> hook) const;

    // Removes every kind of website data (cookies, storage, caches, ...). The data belong to the
    // application's web context, so every window's are removed. `done` runs on the main thread
    // once they are gone, with the engine's error text if they could not be.
    using Completion = std::function<void(std::expected<void, std::string>)>;
    std::expected<void, std::string> clear_website_data(Completion done) const;
    // The same, returning once the data are gone; from any thread but the main one, which
    // would have to run for the engine to answer.
    std::expected<void, std::string> clear_website_data() const;

    // Runs `task` with the window's web view on the main thread (at once when already there).
    std::expected<void, std::string> with_webview(std::function<void(WebKitWebView*)> task) const;

    const std::shared_ptr<WindowState>& state() const { return state_; }

private:
    template <class F> auto on_window(F&& f) const;
    std::shared_ptr<WindowState> state_;
};

// Where a window's page comes from.
struct ExternalPage {
    std::string url;
};
struct AppPage {
    std::string path; // e.g. "index.html", served from the application's own assets
};

struct WindowConfig {
    std::string label;
    std::variant<ExternalPage, AppPage> page = AppPage{"index.html"};
    std::string title;
    Size inner_size{800, 600};
    std::optional<Size> min_inner_size;
    bool maximized = false;
    bool visible = true;
    bool focus = true;
    bool resizable = true;
    bool decorations = true;
    // Main-frame scripts run at document start, before the page's own, on every load.
    std::vector<std::string> init_scripts;
    // When on, files dropped on the window are caught by the framework instead of the page.
    bool drag_drop_handler = true;
};

} // namespace framework
