#include "commands/app_window.h"

namespace kelvo {

CommandResult kelvo_open_app_window(const framework::Invoke& call) {
    if (auto url = call.require<std::string>("url"); !url)
        return std::unexpected(url.error());
    return not_available_yet(call);
}

} // namespace kelvo
