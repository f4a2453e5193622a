#include "commands/signin.h"

#include "commands/own_page.h"
#include "framework/app.h"
#include "signin/context.h"
#include "signin/diagnostic.h"
#include "signin/last_signed_out.h"
#include "signin/on_blocking_pool.h"
#include "signin/record_access.h"
#include "signin/run_forget.h"
#include "signin/store/signed_out_at.h"
#include "signin/store/signin_dir.h"
#include "signin/switch.h"
#include "signin/workers.h"
#include "startup/panel_url.h"
#include "weburl/url.h"

namespace kelvo {

namespace {

CommandResult answer(signin::WorkerResult result) {
    if (!result)
        return std::unexpected(std::move(result.error()));
    return *result;
}

std::unexpected<std::string> not_own_page() {
    return std::unexpected(std::string("no"));
}

// mint and share differ only in their argument and their worker.
template <class Worker>
CommandResult hand_to_worker(const framework::Invoke& call, const char* key, Worker worker) {
    auto window = call.window();
    if (!window)
        return std::unexpected(window.error());
    auto value = call.require<std::string>(key);
    if (!value)
        return std::unexpected(value.error());
    if (!is_own_page(*window, call))
        return not_own_page();
    if (!signin::shared_signin_enabled())
        return false;
    return answer(signin::on_blocking_pool(
        call.app(), [dir = signin::signin_dir(), value = std::move(*value), worker]() mutable {
            return worker(std::move(dir), std::move(value));
        }));
}

} // namespace

CommandResult kelvo_signin_mint(const framework::Invoke& call) {
    return hand_to_worker(call, "access", signin::mint_worker);
}

CommandResult kelvo_signin_share(const framework::Invoke& call) {
    return hand_to_worker(call, "ticket", signin::adopt_worker);
}

// Runs on the event-loop thread; the keyring read holds up window events while it lasts, and a
// keyring that cannot be reached reads as signed out.
CommandResult kelvo_signin_state(const framework::Invoke& call) {
    auto window = call.window();
    if (!window)
        return std::unexpected(window.error());
    if (!is_own_page(*window, call))
        return not_own_page();
    bool signed_in = false;
    if (signin::shared_signin_enabled()) {
        signin::SigninContext context = signin::make_context();
        signed_in = signin::load_record(context).has_record();
    }
    return nlohmann::json{{"signed_in", signed_in}};
}

// Looks at no window: any page the grants let call it signs the user out everywhere.
CommandResult kelvo_signin_forget(const framework::Invoke& call) {
    return answer(signin::run_forget_worker(call.app()));
}

CommandResult kelvo_signin_forget_here(const framework::Invoke& call) {
    auto window = call.window();
    if (!window)
        return std::unexpected(window.error());
    if (!is_own_page(*window, call))
        return not_own_page();
    signin::WorkerResult existed = signin::run_forget_worker(call.app());
    if (!existed)
        return std::unexpected(std::move(existed.error()));
    // This application's own sign-out is dealt with here; its watcher must not act on the
    // marker a second time.
    signin::LAST_SIGNED_OUT_AT.exchange(signin::read_signed_out_at(signin::signin_dir()));
    signin::log_signin(signin::msg_forget_here);
    (void)window->clear_website_data();
    const std::string panel = panel_url();
    if (weburl::parse(panel))
        (void)window->navigate(panel);
    return *existed;
}

} // namespace kelvo
