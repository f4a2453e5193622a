// Events to a page: only to a document that subscribed, and always as an argument value of the
// call into the page, never as script text.
#include "app_impl.h"
#include "call_protocol.h"

namespace framework {

void deliver_event(WindowState& state, std::string_view event, std::string_view payload_json) {
    if (!state.webview || !state.listened_events.contains(std::string(event)))
        return;
    // The payload's text goes in as written, so its keys keep their order.
    std::string text = "{\"event\":" + json_text(nlohmann::json(event)) +
                       ",\"payload\":" + std::string(payload_json) + "}";
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&args, "{sv}", "detail", g_variant_new_string(text.c_str()));
    webkit_web_view_call_async_javascript_function(
        state.webview,
        "window.dispatchEvent(new CustomEvent('__webshell_event', { detail: detail }));", -1,
        g_variant_builder_end(&args), bridge_world, nullptr, nullptr, nullptr, nullptr);
}

} // namespace framework
