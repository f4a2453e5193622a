#include "startup/signin_switches.h"

#include <algorithm>

namespace kelvo {

std::optional<SigninMode> find_signin_mode(const std::vector<std::string>& args) {
    const bool signout = std::ranges::find(args, signout_switch) != args.end();
    const bool state = std::ranges::find(args, signin_state_switch) != args.end();
    if (state) {
        return SigninMode::state;
    }
    if (signout) {
        return SigninMode::signout;
    }
    return std::nullopt;
}

} // namespace kelvo
