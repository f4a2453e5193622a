// The application's build-time configuration: identity, what the framework does at start, the
// security switches of its pages, and the packaging values that only installer builds read.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/window.h"

namespace framework {

struct TrayIconConfig {
    std::string icon_path;
    std::string tooltip;
};

struct AppSection {
    // Windows the framework would open by itself; the application's set-up hook makes its own.
    std::vector<WindowConfig> windows;
    // Adds the page API scripts to the pages of every web view.
    bool inject_page_api = true;
    // Hands the identifier to the window system as the application id.
    bool identifier_as_app_id = false;
    std::optional<TrayIconConfig> tray_icon;
};

struct AssetProtocolConfig {
    bool enabled = false;
    std::vector<std::string> scope;
};

enum class IpcPattern { plain, isolation };

struct SecuritySection {
    std::optional<std::string> content_security_policy;
    std::optional<std::string> dev_content_security_policy;
    std::optional<std::map<std::string, std::string>> extra_headers;
    bool freeze_prototype = false;
    bool keep_asset_policy_unrewritten = false;
    AssetProtocolConfig asset_protocol;
    IpcPattern pattern = IpcPattern::plain;
    std::vector<std::string> capabilities;
};

struct BuildSection {
    // The folder whose files become the application's own pages; read by the build only.
    std::string front_end_dir;
};

struct Point {
    int x = 0;
    int y = 0;
};

struct DiskImageLayout {
    Size window;
    Point app_icon;
    Point applications_link;
};

enum class WebViewInstallMode {
    download_bootstrapper,
    embed_bootstrapper,
    offline_installer,
    skip
};

struct WebViewInstall {
    WebViewInstallMode mode = WebViewInstallMode::download_bootstrapper;
    bool silent = true;
};

// Extra files of one package kind: path inside the package -> path in the project.
using PackageFiles = std::map<std::string, std::string>;

// Read only when installers are made; nothing here changes the running program.
struct PackagingSection {
    std::vector<std::string> icons; // relative to the configuration's folder
    std::string rpm_release;
    std::string macos_minimum_system;
    DiskImageLayout macos_disk_image;
    std::string ios_minimum_system;
    WebViewInstall windows_webview_install;
    PackageFiles appimage_files;
    PackageFiles deb_files;
    PackageFiles rpm_files;
    PackageFiles macos_files;
};

struct ShellConfig {
    std::string product_name;
    std::string version;
    std::string identifier; // names the web-data folder
    std::optional<std::string> schema;
    std::optional<std::string> main_binary_name;
    AppSection app;
    SecuritySection security;
    BuildSection build;
    std::map<std::string, nlohmann::json> plugins;
    PackagingSection packaging;
};

// Refuses settings this framework has no behaviour for, so none is silently ignored.
std::expected<void, std::string> check_supported(const ShellConfig& config);

} // namespace framework
