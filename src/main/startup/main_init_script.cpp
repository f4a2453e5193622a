#include "startup/main_init_script.h"

#include "text/js_string_literal.h"

namespace kelvo {

std::string compose_main_init_script(std::string_view start_address, std::string_view boot_language,
                                     std::string_view desktop_bridge_script) {
    std::string script = "window.__KV_PANEL_URL=";
    script += js_string_literal(start_address);
    script += ";\nwindow.__KV_BOOT_LANG=";
    script += js_string_literal(boot_language);
    script += ";\n";
    script += desktop_bridge_script;
    return script;
}

} // namespace kelvo
