/*
 * Checks a page's call against the compiled grants, then passes it to the handler that owns its
 * name. route_call asks admits first, so a refused call never becomes an Invoke. Without an
 * authority admits lets every call through; otherwise the page's URL selects local or remote
 * grants, and a remote URL that does not parse is refused.
 */
#include "call_routing.h"

#include "framework_commands.h"

namespace framework {
namespace {

bool is_local_page(std::string_view url) {
    return url.starts_with(app_scheme) && url.substr(app_scheme.size()).starts_with("://");
}

} // namespace

bool admits(const AppImpl& app, std::string_view key, std::string_view window_label,
            std::string_view page_url) {
    if (!app.context.authority)
        return true;
    const auto& grants = app.context.authority->grants;
    if (is_local_page(page_url))
        return check(grants, key, window_label, PageOrigin::local());
    auto url = weburl::parse(page_url);
    return url && check(grants, key, window_label, PageOrigin::remote(*url));
}

void route_call(AppImpl& app, const std::shared_ptr<WindowState>& caller, Call call,
                std::string page_url, std::shared_ptr<ReplyChannel> reply) {
    const std::string& cmd = call.command;
    if (!admits(app, cmd, caller->label, page_url)) {
        reply->reject("Command " + cmd + " not allowed by ACL");
        return;
    }
    // Only the payload is moved out of the call, so cmd still names the command for the rejection
    // below.
    Invoke invoke(cmd, Window(caller), std::move(page_url), std::move(call.payload), reply,
                  &app.handle);
    if (cmd.starts_with("plugin:")) {
        run_framework_command(app, caller, std::move(invoke));
        return;
    }
    bool handled = app.handler && app.handler(std::move(invoke));
    if (!handled)
        reply->reject("Command " + cmd + " not found");
}

} // namespace framework
