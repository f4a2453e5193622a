/*
 * Two commands that answer only the main window showing an https page of the application host.
 * Each resolves the calling window first and then applies is_own_page; a failure at either step
 * comes back as error text.
 */
#include "commands/gate.h"

#include "commands/own_page.h"

namespace kelvo {

CommandResult kelvo_gate_open(const framework::Invoke& call) {
    auto window = call.window();
    if (!window)
        return std::unexpected(window.error());
    if (!is_own_page(*window, call))
        return std::unexpected(std::string("gate: not the application's own page"));
    if (auto shown = window->show(); !shown)
        return std::unexpected(shown.error());
    return nullptr;
}

CommandResult kelvo_app_ready(const framework::Invoke& call) {
    auto window = call.window();
    if (!window)
        return std::unexpected(window.error());
    if (!is_own_page(*window, call))
        return std::unexpected(std::string("ready: not the application's own page"));
    return nullptr;
}

} // namespace kelvo
