// The two command-line sign-in modes, which run instead of a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr std::string_view signout_switch = "--kelvo-signout";
inline constexpr std::string_view signin_state_switch = "--kelvo-signin-state";

enum class SigninMode {
    state,   // report the shared sign-in and exit
    signout, // end the shared sign-in and exit
};

// Scans the whole list, program name included. A switch counts only when an argument equals it
// byte for byte: no prefix, no "=value", no case folding. The state query wins when both are
// present. Nothing found: the windowed run.
std::optional<SigninMode> find_signin_mode(const std::vector<std::string>& args);

} // namespace kelvo
