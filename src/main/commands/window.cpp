#include "commands/window.h"

namespace kelvo {

CommandResult kelvo_window_ctl(const framework::Invoke& call) {
    if (auto op = call.require<std::string>("op"); !op)
        return std::unexpected(op.error());
    if (auto width = call.optional<double>("width"); !width)
        return std::unexpected(width.error());
    if (auto height = call.optional<double>("height"); !height)
        return std::unexpected(height.error());
    return not_available_yet(call);
}

} // namespace kelvo
