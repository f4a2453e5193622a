#pragma once

#include "app_impl.h"

namespace framework {

// Answers a "plugin:group|command" call with the framework's own command.
void run_framework_command(AppImpl& app, const std::shared_ptr<WindowState>& caller, Invoke invoke);

} // namespace framework
