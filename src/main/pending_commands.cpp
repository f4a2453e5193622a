#include "pending_commands.h"

#include <cstdint>

namespace kelvo {

namespace {

void not_yet(const framework::Invoke& call) {
    call.reject(call.command() + ": not available in this build yet");
}

// Decodes in order and stops at the first argument error, which answers the call.
template <class... Steps> bool decoded(const framework::Invoke& call, Steps... steps) {
    std::string error;
    bool ok = ((error = steps(call), error.empty()) && ...);
    if (!ok)
        call.reject(error);
    return ok;
}

template <class T> auto required(std::string_view key) {
    return [key](const framework::Invoke& c) -> std::string {
        auto v = c.require<T>(key);
        return v ? std::string() : v.error();
    };
}
template <class T> auto optional(std::string_view key) {
    return [key](const framework::Invoke& c) -> std::string {
        auto v = c.optional<T>(key);
        return v ? std::string() : v.error();
    };
}
auto calling_window() {
    return [](const framework::Invoke& c) -> std::string {
        auto w = c.window();
        return w ? std::string() : w.error();
    };
}

} // namespace

void tts_stop(const framework::Invoke& call) { not_yet(call); }
void tts_available(const framework::Invoke& call) { not_yet(call); }

void tts_speak(const framework::Invoke& call) {
    if (decoded(call, required<std::string>("text"), optional<std::string>("lang"),
                optional<double>("rate")))
        not_yet(call);
}

void kelvo_window_ctl(const framework::Invoke& call) {
    if (decoded(call, required<std::string>("op"), optional<double>("width"),
                optional<double>("height")))
        not_yet(call);
}

void kelvo_open_window(const framework::Invoke& call) {
    if (decoded(call, required<std::string>("url"), optional<double>("width"),
                optional<double>("height"), optional<std::string>("label"),
                optional<std::string>("title")))
        not_yet(call);
}

void kelvo_signin_mint(const framework::Invoke& call) {
    if (decoded(call, calling_window(), required<std::string>("access")))
        not_yet(call);
}

void kelvo_signin_share(const framework::Invoke& call) {
    if (decoded(call, calling_window(), required<std::string>("ticket")))
        not_yet(call);
}

void kelvo_signin_state(const framework::Invoke& call) {
    if (decoded(call, calling_window()))
        not_yet(call);
}

void kelvo_signin_forget(const framework::Invoke& call) { not_yet(call); }

void kelvo_signin_forget_here(const framework::Invoke& call) {
    if (decoded(call, calling_window()))
        not_yet(call);
}

void kelvo_update_begin(const framework::Invoke& call) {
    if (decoded(call, required<std::string>("filename"), optional<std::uint64_t>("total")))
        not_yet(call);
}

void kelvo_update_chunk(const framework::Invoke& call) {
    if (decoded(call, required<std::string>("data")))
        not_yet(call);
}

void kelvo_update_install(const framework::Invoke& call) { not_yet(call); }

void kelvo_open_app_window(const framework::Invoke& call) {
    if (decoded(call, required<std::string>("url")))
        not_yet(call);
}

} // namespace kelvo
