#include "commands/web_data.h"

#include <chrono>
#include <future>
#include <memory>
#include <webkit2/webkit2.h>

#include "framework/main_thread.h"

namespace kelvo {

namespace {

using Done = std::promise<std::expected<void, std::string>>;

void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Done>> done(static_cast<std::shared_ptr<Done>*>(data));
    GError* error = nullptr;
    if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result,
                                                 &error)) {
        (*done)->set_value({});
        return;
    }
    std::string text = error ? error->message : "clearing website data failed";
    g_clear_error(&error);
    (*done)->set_value(std::unexpected(std::move(text)));
}

} // namespace

std::expected<void, std::string> clear_website_data(const framework::Window& window) {
    auto done = std::make_shared<Done>();
    auto finished = done->get_future();
    auto started = window.with_webview([done](WebKitWebView* view) {
        WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(view);
        if (!manager) {
            done->set_value(std::unexpected(std::string("the web view keeps no website data")));
            return;
        }
        webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_cleared,
                                          new std::shared_ptr<Done>(done));
    });
    if (!started)
        return std::unexpected(started.error());
    // On the main thread the clear can only finish once this returns to the loop.
    if (framework::on_main_thread())
        return {};
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return std::unexpected(std::string("clearing website data did not finish"));
    return finished.get();
}

} // namespace kelvo
