// The framework's own commands. Queries about the application, its windows and web views answer
// for real; image, menu, tray and resource commands have no place in this shell and say so.
#include "framework_commands.h"

#include <functional>
#include <unordered_map>

#include "framework/main_thread.h"

namespace framework {
namespace {

using Handler = std::function<void(AppImpl&, const std::shared_ptr<WindowState>&, Invoke&)>;

void answer(Invoke& call, std::expected<nlohmann::json, std::string> result) {
    if (result)
        call.resolve(std::move(*result));
    else
        call.reject(std::move(result.error()));
}

template <class T> std::expected<nlohmann::json, std::string> as_json(std::expected<T, std::string> r) {
    if (!r)
        return std::unexpected(r.error());
    return nlohmann::json(*r);
}

void event_listen(AppImpl&, const std::shared_ptr<WindowState>& caller, Invoke& call) {
    auto event = call.require<std::string>("event");
    if (!event)
        return call.reject(event.error());
    auto state = caller;
    auto name = *event;
    auto ok = run_on_main([state, name] { state->listened_events.insert(name); });
    answer(call, ok ? std::expected<nlohmann::json, std::string>(nullptr)
                    : std::unexpected(ok.error()));
}

void event_unlisten(AppImpl&, const std::shared_ptr<WindowState>&, Invoke& call) {
    auto event = call.require<std::string>("event");
    if (!event)
        return call.reject(event.error());
    // Other listeners of the same page may still want the event; the page keeps its own list.
    call.resolve(nullptr);
}

void event_emit(AppImpl& app, const std::shared_ptr<WindowState>&, Invoke& call) {
    auto event = call.require<std::string>("event");
    if (!event)
        return call.reject(event.error());
    auto payload = call.optional<nlohmann::json>("payload");
    if (!payload)
        return call.reject(payload.error());
    app.handle.emit(*event, payload->value_or(nullptr));
    call.resolve(nullptr);
}

void event_emit_to(AppImpl& app, const std::shared_ptr<WindowState>&, Invoke& call) {
    auto target = call.require<std::string>("target");
    if (!target)
        return call.reject(target.error());
    auto event = call.require<std::string>("event");
    if (!event)
        return call.reject(event.error());
    auto payload = call.optional<nlohmann::json>("payload");
    if (!payload)
        return call.reject(payload.error());
    if (auto w = app.handle.window(*target)) {
        run_on_main_async([state = w->state(), name = *event, value = payload->value_or(nullptr)] {
            deliver_event(*state, name, value);
        });
    }
    call.resolve(nullptr);
}

Handler window_query(std::function<std::expected<nlohmann::json, std::string>(const Window&)> q) {
    return [q = std::move(q)](AppImpl&, const std::shared_ptr<WindowState>& caller, Invoke& call) {
        answer(call, q(Window(caller)));
    };
}

const std::unordered_map<std::string_view, Handler>& table() {
    static const std::unordered_map<std::string_view, Handler> t = {
        {"event|listen", event_listen},
        {"event|unlisten", event_unlisten},
        {"event|emit", event_emit},
        {"event|emit_to", event_emit_to},
        {"app|name", [](AppImpl& a, auto&, Invoke& c) { c.resolve(a.context.product_name); }},
        {"app|version", [](AppImpl& a, auto&, Invoke& c) { c.resolve(a.context.version); }},
        {"app|identifier", [](AppImpl& a, auto&, Invoke& c) { c.resolve(a.context.identifier); }},
        {"app|supports_multiple_windows", [](AppImpl&, auto&, Invoke& c) { c.resolve(true); }},
        {"window|title", window_query([](const Window& w) { return as_json(w.title()); })},
        {"window|is_maximized",
         window_query([](const Window& w) { return as_json(w.is_maximized()); })},
        {"window|is_fullscreen",
         window_query([](const Window& w) { return as_json(w.is_fullscreen()); })},
        {"window|is_decorated",
         window_query([](const Window& w) { return as_json(w.is_decorated()); })},
        {"window|is_visible", window_query([](const Window& w) { return as_json(w.is_visible()); })},
        {"window|scale_factor",
         window_query([](const Window& w) { return as_json(w.scale_factor()); })},
        {"window|inner_size", window_query([](const Window& w) -> std::expected<nlohmann::json, std::string> {
             auto s = w.inner_size();
             if (!s)
                 return std::unexpected(s.error());
             return nlohmann::json{{"width", s->width}, {"height", s->height}};
         })},
    };
    return t;
}

} // namespace

void run_framework_command(AppImpl& app, const std::shared_ptr<WindowState>& caller, Invoke invoke) {
    std::string_view key = invoke.command();
    key.remove_prefix(std::string_view("plugin:").size());
    auto it = table().find(key);
    if (it == table().end()) {
        invoke.reject("Command " + invoke.command() + " not supported");
        return;
    }
    it->second(app, caller, invoke);
}

} // namespace framework
