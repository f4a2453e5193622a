#include "signin/signout_watch.h"

#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "framework/main_thread.h"
#include "signin/diagnostic.h"
#include "signin/last_signed_out.h"
#include "signin/store/signed_out_at.h"
#include "signin/store/signin_dir.h"
#include "weburl/url.h"

namespace kelvo::signin {

bool check_signed_out_elsewhere(const framework::Window& main, const std::string& start_address) {
    const std::int64_t marker = read_signed_out_at(signin_dir());
    // A load, then an exchange: two ticks that see the same new marker at once may both act,
    // and the second finds the web view cleared already.
    if (marker > LAST_SIGNED_OUT_AT.load()) {
        LAST_SIGNED_OUT_AT.exchange(marker);
        log_signin(msg_signed_out_elsewhere);
        std::optional<std::string> target;
        if (weburl::parse(start_address))
            target = start_address;
        if (framework::on_main_thread()) {
            // The engine can only finish clearing once the loop runs again, so the navigation
            // follows from the clear's completion; a failed clear still navigates.
            auto started = main.clear_website_data([main, target](auto) {
                if (target)
                    (void)main.navigate(*target);
            });
            if (!started && target)
                return main.navigate(*target).has_value();
            if (target)
                return true;
        } else {
            (void)main.clear_website_data();
            if (target)
                return main.navigate(*target).has_value();
        }
    }
    return main.url().has_value();
}

void signout_watch_loop(framework::Window main, std::string start_address) {
    do
        std::this_thread::sleep_for(watch_interval);
    while (check_signed_out_elsewhere(main, start_address));
}

std::expected<void, std::string> start_signout_watch(const framework::Window& main,
                                                     const std::string& start_address) {
    // The hook lives in the window's own state, so it holds the window weakly: a strong handle
    // there would keep the window's state alive for ever.
    std::weak_ptr<framework::WindowState> weak = main.state();
    (void)main.on_focus([weak, start = start_address] {
        if (auto state = weak.lock())
            (void)check_signed_out_elsewhere(framework::Window(state), start);
    });
    try {
        std::thread(signout_watch_loop, main, start_address).detach();
    } catch (const std::system_error& e) {
        return std::unexpected(std::string("failed to spawn thread: ") + e.what());
    }
    return {};
}

} // namespace kelvo::signin
