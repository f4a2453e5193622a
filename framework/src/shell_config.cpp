#include "framework/shell_config.h"

namespace framework {

std::expected<void, std::string> check_supported(const ShellConfig& config) {
    const auto& app = config.app;
    const auto& security = config.security;
    const char* unsupported = nullptr;
    if (!app.windows.empty())
        unsupported = "windows listed in the configuration (the set-up hook makes them)";
    else if (app.identifier_as_app_id)
        unsupported = "the identifier as the window system's application id";
    else if (app.tray_icon)
        unsupported = "a tray icon";
    else if (security.content_security_policy || security.dev_content_security_policy)
        unsupported = "a content security policy";
    else if (security.extra_headers)
        unsupported = "extra response headers";
    else if (security.freeze_prototype)
        unsupported = "freezing the object prototype";
    else if (security.asset_protocol.enabled)
        unsupported = "the asset protocol";
    else if (security.pattern != IpcPattern::plain)
        unsupported = "the isolation pattern";
    else if (!security.capabilities.empty())
        unsupported = "capabilities in the configuration (they belong to the command authority)";
    else if (!config.plugins.empty())
        unsupported = "plugin settings";
    if (unsupported)
        return std::unexpected(std::string("configuration: ") + unsupported +
                               " is not supported by this framework");
    return {};
}

} // namespace framework
