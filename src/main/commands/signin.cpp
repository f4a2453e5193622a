#include "commands/signin.h"

namespace kelvo {

CommandResult kelvo_signin_mint(const framework::Invoke& call) {
    if (auto window = call.window(); !window)
        return std::unexpected(window.error());
    if (auto access = call.require<std::string>("access"); !access)
        return std::unexpected(access.error());
    return not_available_yet(call);
}

CommandResult kelvo_signin_share(const framework::Invoke& call) {
    if (auto window = call.window(); !window)
        return std::unexpected(window.error());
    if (auto ticket = call.require<std::string>("ticket"); !ticket)
        return std::unexpected(ticket.error());
    return not_available_yet(call);
}

CommandResult kelvo_signin_state(const framework::Invoke& call) {
    if (auto window = call.window(); !window)
        return std::unexpected(window.error());
    return not_available_yet(call);
}

CommandResult kelvo_signin_forget(const framework::Invoke& call) {
    return not_available_yet(call);
}

CommandResult kelvo_signin_forget_here(const framework::Invoke& call) {
    if (auto window = call.window(); !window)
        return std::unexpected(window.error());
    return not_available_yet(call);
}

} // namespace kelvo
