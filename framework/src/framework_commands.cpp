// The framework's own commands. Queries about the application, its windows and web views and the
// path helpers answer for real; image, menu, tray and resource commands have no place in a shell
// without menus or tray and say so.
#include "framework_commands.h"

#include "framework/main_thread.h"
#include "weburl/url.h"

namespace framework {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

// A subscription belongs to the document that made it. The next document in the window may be
// anyone's page, one the grants would never let listen, so it starts with none (the window
// clears them when a load commits), and a listen call that arrives after its document was
// replaced by one of another origin is refused.
std::expected<void, std::string> subscribe(WindowState& state, const std::string& event,
                                           const std::string& caller_url) {
    auto origin_of = [](const std::string& url) {
        auto parsed = weburl::parse(url);
        return parsed ? parsed->origin() : std::string("null");
    };
    if (origin_of(caller_url) != origin_of(state.committed_url))
        return std::unexpected(std::string("the calling document has been replaced"));
    state.listened_events.insert(event);
    return {};
}

Result event_command(std::string_view name, AppImpl& app,
                     const std::shared_ptr<WindowState>& caller, const Invoke& call) {
    if (name == "listen" || name == "unlisten") {
        auto event = call.require<std::string>("event");
        if (!event)
            return std::unexpected(event.error());
        if (name == "listen") {
            auto ok = run_on_main(
                [caller, e = *event, url = call.page_url()] { return subscribe(*caller, e, url); });
            if (!ok)
                return std::unexpected(ok.error());
            if (!*ok)
                return std::unexpected(ok->error());
        }
        // Unlisten keeps the subscription: other handlers of the same page may still want the
        // event, and the page API keeps its own list of handlers.
        return nullptr;
    }
    if (name == "emit" || name == "emit_to") {
        std::optional<std::string> target;
        if (name == "emit_to") {
            auto t = call.require<std::string>("target");
            if (!t)
                return std::unexpected(t.error());
            target = *t;
        }
        auto event = call.require<std::string>("event");
        if (!event)
            return std::unexpected(event.error());
        auto payload = call.optional<nlohmann::json>("payload");
        if (!payload)
            return std::unexpected(payload.error());
        nlohmann::json value = payload->value_or(nullptr);
        if (!target) {
            app.handle.emit(*event, value);
        } else if (auto w = app.handle.window(*target)) {
            run_on_main_async(
                [state = w->state(), e = *event,
                 text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)] {
                    deliver_event(*state, e, text);
                });
        }
        return nullptr;
    }
    return std::unexpected("Command plugin:event|" + std::string(name) + " not found");
}

Result app_command(std::string_view name, AppImpl& app) {
    const Context& c = app.context;
    if (name == "name")
        return c.product_name;
    if (name == "version")
        return c.version;
    if (name == "identifier")
        return c.identifier;
    if (name == "framework_version")
        return std::string(framework_version);
    if (name == "bundle_type")
        return nullptr; // not installed from a bundle this framework made
    if (name == "supports_multiple_windows")
        return true;
    if (name == "register_listener" || name == "remove_listener")
        return nullptr; // no application-level events exist on this desktop
    return std::unexpected("Command plugin:app|" + std::string(name) + " not supported");
}

// The window a window or web-view command is about: the "label" argument, or the caller.
std::expected<std::shared_ptr<WindowState>, std::string>
target_of(AppImpl& app, const std::shared_ptr<WindowState>& caller, const Invoke& call) {
    auto label = call.optional<std::string>("label");
    if (!label)
        return std::unexpected(label.error());
    if (!*label || **label == caller->label)
        return caller;
    // A command about another window needs a grant for that window too, or a page in a window
    // the grants barely admit could act on the main window.
    if (!admits(app, call.command(), **label, call.page_url()))
        return std::unexpected("Command " + call.command() + " not allowed by ACL");
    if (auto w = app.handle.window(**label))
        return w->state();
    return std::unexpected("window not found: " + **label);
}

} // namespace

void run_framework_command(AppImpl& app, const std::shared_ptr<WindowState>& caller,
                           Invoke invoke) {
    std::string_view key = invoke.command();
    key.remove_prefix(std::string_view("plugin:").size());
    auto bar = key.find('|');
    std::string_view group = key.substr(0, bar);
    std::string_view name =
        bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1);

    Result result;
    if (group == "event") {
        result = event_command(name, app, caller, invoke);
    } else if (group == "app") {
        result = app_command(name, app);
    } else if (group == "path") {
        result = path_command(name, invoke);
    } else if (group == "window" || group == "webview") {
        auto target = target_of(app, caller, invoke);
        if (!target)
            result = std::unexpected(target.error());
        else if (group == "window")
            result = window_command(name, app, *target, invoke);
        else
            result = webview_command(name, app, *target);
    } else if (group == "image" || group == "menu" || group == "tray" || group == "resources") {
        result = std::unexpected("Command " + invoke.command() + " not supported");
    } else {
        result = std::unexpected("Command " + invoke.command() + " not found");
    }
    if (result)
        invoke.resolve(std::move(*result));
    else
        invoke.reject(std::move(result.error()));
}

} // namespace framework
