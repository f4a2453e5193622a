// The program's entry: the command-line sign-in modes, or the windowed run.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "framework/app.h"

namespace kelvo {

// Runs after the set-up hook; the test shell uses it to open extra windows.
using ExtraSetup =
    std::function<std::expected<void, std::string>(framework::App&, const std::string& start)>;

int shell_main(int argc, char** argv, ExtraSetup extra = {});

} // namespace kelvo
