// What the command line decides: a sign-in mode, or the start address of the windowed run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The panel's own version in the start address; not the package version.
inline constexpr std::string_view panel_sv = "1.0.0.15";

// "https://" + the application host of this build + "/app/banking?standalone=1&sv=" + panel_sv.
std::string panel_url();

// `args` is the whole argument list, program name first. The first argument replaces
// `panel` only when it is an https address whose host, as the URL parser serialises it, is
// `panel`'s host; it is then kept exactly as given. Anything else silently gives `panel`. Later
// arguments are never looked at.
std::string choose_start_address(const std::vector<std::string>& args, std::string_view panel);

// The same with panel_url().
std::string choose_start_address(const std::vector<std::string>& args);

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
