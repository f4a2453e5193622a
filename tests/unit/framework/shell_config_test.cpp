// The framework refuses configuration settings it has no behaviour for, instead of ignoring them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/shell_config.h"

namespace {

using framework::ShellConfig;

TEST(ShellConfigSupport, TheDefaultsAreAccepted) {
    EXPECT_TRUE(framework::check_supported(ShellConfig{}).has_value());
}

struct Unsupported {
    std::string what;
    std::function<void(ShellConfig&)> set;
};

TEST(ShellConfigSupport, EachUnsupportedSettingIsRefusedByName) {
    const std::vector<Unsupported> cases = {
        {"windows listed", [](ShellConfig& c) { c.app.windows.emplace_back(); }},
        {"application id", [](ShellConfig& c) { c.app.identifier_as_app_id = true; }},
        {"tray icon", [](ShellConfig& c) { c.app.tray_icon = framework::TrayIconConfig{}; }},
        {"content security policy",
         [](ShellConfig& c) { c.security.content_security_policy = "default-src 'self'"; }},
        {"content security policy",
         [](ShellConfig& c) { c.security.dev_content_security_policy = ""; }},
        {"extra response headers", [](ShellConfig& c) { c.security.extra_headers.emplace(); }},
        {"freezing the object prototype",
         [](ShellConfig& c) { c.security.freeze_prototype = true; }},
        {"asset protocol", [](ShellConfig& c) { c.security.asset_protocol.enabled = true; }},
        {"isolation pattern",
         [](ShellConfig& c) { c.security.pattern = framework::IpcPattern::isolation; }},
        {"capabilities", [](ShellConfig& c) { c.security.capabilities = {"main"}; }},
        {"plugin settings", [](ShellConfig& c) { c.plugins["shell"] = nlohmann::json::object(); }},
    };
    for (const auto& row : cases) {
        ShellConfig config;
        row.set(config);
        auto checked = framework::check_supported(config);
        ASSERT_FALSE(checked.has_value()) << row.what;
        EXPECT_NE(checked.error().find(row.what), std::string::npos) << checked.error();
        EXPECT_TRUE(checked.error().starts_with("configuration: ")) << checked.error();
    }
}

} // namespace
