/*
 * Searches the arguments for each switch before choosing, so their order has no effect, and an
 * empty list gives the windowed mode.
 */
#include "command_line_mode.h"

#include <algorithm>

namespace kelvo {

CommandLineMode command_line_mode(const std::vector<std::string>& args) {
    const bool signout = std::ranges::find(args, signout_switch) != args.end();
    const bool signin_state = std::ranges::find(args, signin_state_switch) != args.end();
    if (signin_state) {
        return CommandLineMode::signin_state;
    }
    return signout ? CommandLineMode::signout : CommandLineMode::windowed;
}

} // namespace kelvo
