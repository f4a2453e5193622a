// The set-up hook: the main window with its initialization script and web-view policy.
#pragma once

#include <expected>
#include <string>

#include "framework/app.h"

namespace kelvo {

struct SetupState {
    std::string title;
    const std::string& start_address; // lives as long as the process
};

std::expected<void, std::string> app_setup(framework::App& app, SetupState state);

} // namespace kelvo
