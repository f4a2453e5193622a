#include "startup/shell_config.h"

#include "kelvo/shell_config_values.h"

namespace kelvo {

namespace values = shell_values;

framework::ShellConfig shell_config() {
    framework::ShellConfig config;
    config.product_name = values::product_name;
    config.version = values::version;
    config.identifier = values::identifier;

    // No window is listed: the set-up hook makes the main window itself.
    config.app.windows = {};
    config.app.inject_page_api = true;
    config.app.identifier_as_app_id = false;
    config.app.tray_icon = std::nullopt;

    // Every switch off: the shell's pages get no policy and no frozen prototype, and no local
    // file is served.
    config.security = framework::SecuritySection{};

    config.build.front_end_dir = values::front_end_dir;
    config.plugins = {};

    auto& packaging = config.packaging;
    packaging.icons.assign(values::icons.begin(), values::icons.end());
    packaging.rpm_release = values::rpm_release;
    // Not applicable on Linux: kept for installers of the other systems.
    packaging.macos_minimum_system = values::macos_minimum_system;
    packaging.macos_disk_image = framework::DiskImageLayout{
        {values::macos_dmg_window[0], values::macos_dmg_window[1]},
        {values::macos_dmg_app_icon[0], values::macos_dmg_app_icon[1]},
        {values::macos_dmg_applications_link[0], values::macos_dmg_applications_link[1]}};
    packaging.ios_minimum_system = values::ios_minimum_system;
    packaging.windows_webview_install = {values::webview_install_mode,
                                         values::webview_install_silent};
    return config;
}

} // namespace kelvo
