#include "commands/speech.h"

namespace kelvo {

CommandResult tts_stop(const framework::Invoke& call) {
    return not_available_yet(call);
}

CommandResult tts_speak(const framework::Invoke& call) {
    if (auto text = call.require<std::string>("text"); !text)
        return std::unexpected(text.error());
    if (auto lang = call.optional<std::string>("lang"); !lang)
        return std::unexpected(lang.error());
    if (auto rate = call.optional<double>("rate"); !rate)
        return std::unexpected(rate.error());
    return not_available_yet(call);
}

CommandResult tts_available(const framework::Invoke& call) {
    return not_available_yet(call);
}

} // namespace kelvo
