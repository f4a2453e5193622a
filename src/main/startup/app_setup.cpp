#include "startup/app_setup.h"

#include <webkit2/webkit2.h>

#include "commands/update_slot.h"
#include "shell_scripts.h"
#include "signin/signout_watch.h"
#include "signin/start_handoff.h"
#include "signin/switch.h"
#include "startup/boot_language.h"
#include "startup/main_init_script.h"
#include "startup/main_window.h"
#include "startup/permission_policy.h"
#include "weburl/url.h"

namespace kelvo {

namespace {

bool begins_with_http(std::string_view address) {
    return address.substr(0, 4) == "http";
}

} // namespace

std::expected<void, std::string> app_setup(framework::App& app, SetupState state) {
    app.manage(std::make_shared<UpdateSlot>());

    const std::string& start = state.start_address;
    // Before the window exists: a shared sign-in of another application makes the window load
    // the hand-off address first, while the page still learns the start address.
    std::string to_load = signin::prepare_start_handoff(start);

    framework::WindowConfig config;
    config.label = std::string(main_window_label);
    if (begins_with_http(to_load)) {
        auto parsed = weburl::parse(to_load);
        if (!parsed)
            return std::unexpected("invalid start address: " +
                                   std::string(weburl::to_string(parsed.error())));
        config.page = framework::ExternalPage{to_load};
    } else {
        config.page = framework::AppPage{"index.html"};
    }

    std::string lang = boot_language();
    config.init_scripts.push_back(compose_main_init_script(start, lang, desktop_bridge_script()));
    config.title = std::move(state.title);
    config.inner_size = {1280, 800};
    config.min_inner_size = framework::Size{480, 360};
    config.maximized = true;
    config.visible = true;
    config.drag_drop_handler = false;

    auto window = app.create_window(std::move(config));
    if (!window)
        return std::unexpected(window.error());

    (void)window->with_webview(enable_media_settings);
    if (begins_with_http(start)) {
        if (auto ok = install_permission_handler(*window, permission_host(start)); !ok)
            return ok;
    }
    // The switch is read again: another application's sign-out clears this one only when it
    // shares the sign-in.
    if (signin::shared_signin_enabled())
        if (auto watching = signin::start_signout_watch(*window, start); !watching)
            return watching;
    return {};
}

} // namespace kelvo
