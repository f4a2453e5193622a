#include "gate_commands.h"

#include "own_page.h"

namespace kelvo {

void kelvo_gate_open(const framework::Invoke& call) {
    auto window = call.window();
    if (!window)
        return call.reject(window.error());
    if (!is_own_page(*window, call))
        return call.reject("gate: not the application's own page");
    auto shown = window->show();
    if (!shown)
        return call.reject(shown.error());
    call.resolve(nullptr);
}

void kelvo_app_ready(const framework::Invoke& call) {
    auto window = call.window();
    if (!window)
        return call.reject(window.error());
    if (!is_own_page(*window, call))
        return call.reject("ready: not the application's own page");
    call.resolve(nullptr);
}

} // namespace kelvo
