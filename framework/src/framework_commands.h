// The framework's own commands, "plugin:group|name", each group in a file of its own.
#pragma once

#include "app_impl.h"

namespace framework {

// Answers a "plugin:group|command" call with the framework's own command.
void run_framework_command(AppImpl& app, const std::shared_ptr<WindowState>& caller, Invoke invoke);

// Group handlers, one file each.
std::expected<nlohmann::json, std::string> path_command(std::string_view name, const Invoke& call);
std::expected<nlohmann::json, std::string>
window_command(std::string_view name, AppImpl& app, const std::shared_ptr<WindowState>& target,
               const Invoke& call);
std::expected<nlohmann::json, std::string>
webview_command(std::string_view name, AppImpl& app, const std::shared_ptr<WindowState>& target,
                const Invoke& call);

} // namespace framework
