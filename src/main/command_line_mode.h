// Which way the process runs, from switches anywhere on its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr std::string_view signout_switch = "--kelvo-signout";
inline constexpr std::string_view signin_state_switch = "--kelvo-signin-state";

enum class CommandLineMode {
    windowed,
    signin_state, // report the shared sign-in and exit
    signout,      // end the shared sign-in and exit
};

// Scans the whole list, program name included. A switch counts only when an argument equals it
// byte for byte: no prefix, no "=value", no case folding. The sign-in state query wins over the
// sign-out when both are present.
CommandLineMode command_line_mode(const std::vector<std::string>& args);

} // namespace kelvo
