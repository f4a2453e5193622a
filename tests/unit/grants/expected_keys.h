// The command keys the capability must grant, as the product defines them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace grants_test {

inline const std::vector<std::string_view> application_commands = {
    "kelvo_app_ready",
    "kelvo_gate_open",
    "kelvo_gate_show",
    "kelvo_open_app_window",
    "kelvo_open_window",
    "kelvo_signin_forget",
    "kelvo_signin_forget_here",
    "kelvo_signin_mint",
    "kelvo_signin_share",
    "kelvo_signin_state",
    "kelvo_update_begin",
    "kelvo_update_chunk",
    "kelvo_update_install",
    "kelvo_window_ctl",
    "rilo_devtools",
    "rilo_private_window",
    "rilo_set_options",
    "tts_available",
    "tts_speak",
    "tts_stop",
};

struct Group {
    std::string_view name;
    std::vector<std::string_view> commands;
};

// The commands of the framework's default sets, by group.
inline const std::vector<Group> framework_defaults = {
    {"app",
     {"bundle_type", "framework_version", "identifier", "name", "register_listener",
      "remove_listener", "supports_multiple_windows", "version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
      "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
      "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
      "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
      "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
      "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
      "scale_factor",       "scene_identifier",   "theme",           "title"}},
};

inline std::string framework_key(std::string_view group, std::string_view command) {
    return "plugin:" + std::string(group) + "|" + std::string(command);
}

} // namespace grants_test
