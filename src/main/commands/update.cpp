#include "commands/update.h"

#include <cstdint>

namespace kelvo {

CommandResult kelvo_update_begin(const framework::Invoke& call) {
    if (auto filename = call.require<std::string>("filename"); !filename)
        return std::unexpected(filename.error());
    if (auto total = call.optional<std::uint64_t>("total"); !total)
        return std::unexpected(total.error());
    return not_available_yet(call);
}

CommandResult kelvo_update_chunk(const framework::Invoke& call) {
    if (auto data = call.require<std::string>("data"); !data)
        return std::unexpected(data.error());
    return not_available_yet(call);
}

CommandResult kelvo_update_install(const framework::Invoke& call) {
    return not_available_yet(call);
}

} // namespace kelvo
