// The script the main window runs at the start of every top-level document.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// Sets window.__KV_PANEL_URL and window.__KV_BOOT_LANG (each written as a string literal, so no
// text of theirs can become code), then runs the desktop bridge script unchanged.
std::string compose_main_init_script(std::string_view start_address, std::string_view boot_language,
                                     std::string_view desktop_bridge_script);

} // namespace kelvo
