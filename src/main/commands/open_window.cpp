#include "commands/open_window.h"

namespace kelvo {

CommandResult kelvo_open_window(const framework::Invoke& call) {
    if (auto url = call.require<std::string>("url"); !url)
        return std::unexpected(url.error());
    if (auto width = call.optional<double>("width"); !width)
        return std::unexpected(width.error());
    if (auto height = call.optional<double>("height"); !height)
        return std::unexpected(height.error());
    if (auto label = call.optional<std::string>("label"); !label)
        return std::unexpected(label.error());
    if (auto title = call.optional<std::string>("title"); !title)
        return std::unexpected(title.error());
    return not_available_yet(call);
}

} // namespace kelvo
