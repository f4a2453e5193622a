// The framework's own commands. Queries about the application, its windows and web views and the
// path helpers answer for real; image, menu, tray and resource commands have no place in a shell
// without menus or tray and say so.
#include "framework_commands.h"

#include "call_protocol.h"
#include "command_table.h"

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
            run_on_main_async([state = w->state(), e = *event, text = json_text(value)] {
                deliver_event(*state, e, text);
            });
        }
        return nullptr;
    }
    return std::unexpected("Command plugin:event|" + std::string(name) + " not found");
}

Result app_command(std::string_view name, AppImpl& app) {
    const ShellConfig& c = app.context.config;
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

using Group = Result (*)(std::string_view name, AppImpl& app,
                         const std::shared_ptr<WindowState>& caller, const Invoke& call);
struct GroupEntry {
    std::string_view name;
    Group run;
};

Result not_supported(std::string_view, AppImpl&, const std::shared_ptr<WindowState>&,
                     const Invoke& call) {
    return std::unexpected("Command " + call.command() + " not supported");
}

// A window or web-view group: its command is about the target window, not the caller.
template <Group command>
Result about_target(std::string_view name, AppImpl& app, const std::shared_ptr<WindowState>& caller,
                    const Invoke& call) {
    auto target = target_of(app, caller, call);
    if (!target)
        return std::unexpected(target.error());
    return command(name, app, *target, call);
}

// Sorted by name.
constexpr auto groups = std::to_array<GroupEntry>({
    {"app", [](std::string_view name, AppImpl& app, const std::shared_ptr<WindowState>&,
               const Invoke&) { return app_command(name, app); }},
    {"event", event_command},
    // No images, menus, tray or bundled resources in a shell without menus or tray.
    {"image", not_supported},
    {"menu", not_supported},
    {"path", [](std::string_view name, AppImpl&, const std::shared_ptr<WindowState>&,
                const Invoke& call) { return path_command(name, call); }},
    {"resources", not_supported},
    {"tray", not_supported},
    {"webview", about_target<webview_command>},
    {"window", about_target<window_command>},
});
static_assert(sorted_by_name(groups), "the command groups must be sorted by name");

} // namespace

void run_framework_command(AppImpl& app, const std::shared_ptr<WindowState>& caller,
                           Invoke invoke) {
    std::string_view key = invoke.command();
    key.remove_prefix(std::string_view("plugin:").size());
    auto bar = key.find('|');
    std::string_view group = key.substr(0, bar);
    std::string_view name =
        bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1);

    const GroupEntry* entry = find_entry(groups, group);
    Result result = entry ? entry->run(name, app, caller, invoke)
                          : std::unexpected("Command " + invoke.command() + " not found");
    if (result)
        invoke.resolve(std::move(*result));
    else
        invoke.reject(std::move(result.error()));
}

} // namespace framework
