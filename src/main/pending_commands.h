// Commands whose bodies are not built yet. Each decodes its arguments as the finished command
// will, then refuses with a clear message, so no page mistakes them for success.
#pragma once

#include "framework/invoke.h"

namespace kelvo {

void tts_stop(const framework::Invoke& call);
void tts_speak(const framework::Invoke& call);
void tts_available(const framework::Invoke& call);
void kelvo_window_ctl(const framework::Invoke& call);
void kelvo_open_window(const framework::Invoke& call);
void kelvo_signin_mint(const framework::Invoke& call);
void kelvo_signin_share(const framework::Invoke& call);
void kelvo_signin_state(const framework::Invoke& call);
void kelvo_signin_forget(const framework::Invoke& call);
void kelvo_signin_forget_here(const framework::Invoke& call);
void kelvo_update_begin(const framework::Invoke& call);
void kelvo_update_chunk(const framework::Invoke& call);
void kelvo_update_install(const framework::Invoke& call);
void kelvo_open_app_window(const framework::Invoke& call);

} // namespace kelvo
