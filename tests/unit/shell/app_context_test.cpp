// The application context the shell hands to the framework: its configuration and package
// information as built, and that the framework accepts the configuration.
#include <string>

#include <gtest/gtest.h>

#include "framework/semver.h"
#include "startup/app_context.h"

namespace {

// Builds the context once and shares it among the tests of this suite. They must only read it,
// because a change made by one would be seen by those that run after it.
class BuiltContext : public testing::Test {
protected:
    static void SetUpTestSuite() {
        auto built = kelvo::build_app_context(kelvo::StubAssets{});
        // Ends the setup with the builder's own error text, before the result is dereferenced
        // below.
        ASSERT_TRUE(built.has_value()) << built.error();
        // Moved to the heap because the context has to outlive this function; the suite owns it
        // until TearDownTestSuite deletes it.
        context_ = new kelvo::AppContext(std::move(*built));
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    // Valid only between suite setup and teardown, since it dereferences the shared pointer
    // without a check.
    static const framework::ShellConfig& config() { return context_->framework.config; }
    static kelvo::AppContext* context_;
};
kelvo::AppContext* BuiltContext::context_ = nullptr;

TEST_F(BuiltContext, IdentityTexts) {
    EXPECT_EQ(config().product_name, "Kelvo-banking");
    EXPECT_EQ(config().version, "1.0.0");
    EXPECT_EQ(config().identifier, "io.kelvo.desktop.banking");
    // These two are optional, and unset is not the same as an empty text.
    EXPECT_FALSE(config().schema.has_value());
    EXPECT_FALSE(config().main_binary_name.has_value());
}

// The framework opens no window of its own, and every page gets the page API and nothing else.
TEST_F(BuiltContext, ApplicationAndSecuritySectionsLeaveEverythingToTheShell) {
    EXPECT_TRUE(config().app.windows.empty());
    EXPECT_TRUE(config().app.inject_page_api);
    EXPECT_FALSE(config().app.identifier_as_app_id);
    EXPECT_FALSE(config().app.tray_icon.has_value());
    const auto& security = config().security;
    EXPECT_FALSE(security.content_security_policy.has_value());
    EXPECT_FALSE(security.dev_content_security_policy.has_value());
    EXPECT_FALSE(security.extra_headers.has_value());
    EXPECT_FALSE(security.freeze_prototype);
    EXPECT_FALSE(security.keep_asset_policy_unrewritten);
    EXPECT_FALSE(security.asset_protocol.enabled);
    EXPECT_TRUE(security.asset_protocol.scope.empty());
    EXPECT_EQ(security.pattern, framework::IpcPattern::plain);
    EXPECT_TRUE(security.capabilities.empty());
    EXPECT_TRUE(config().plugins.empty());
    // Runs the framework's own check on the very configuration whose values are pinned above, so a
    // setting it cannot handle fails here and not at startup.
    EXPECT_TRUE(framework::check_supported(config()).has_value());
    // With inject_page_api on, exactly one script is expected; with a second one, pages would get
    // more than the page API.
    ASSERT_EQ(context_->framework.page_api_scripts.size(), 1u);
}

TEST_F(BuiltContext, BuildAndPackagingSections) {
    // Compared as text: the relative path is not resolved, so the directory need not exist here.
    EXPECT_EQ(config().build.front_end_dir, "../dist-stub");
    const auto& packaging = config().packaging;
    // Comparing vectors checks the order of the icons as well as their names.
    EXPECT_EQ(packaging.icons,
              (std::vector<std::string>{"desktop-icons/32x32.png", "desktop-icons/128x128.png",
                                        "desktop-icons/128x128@2x.png", "desktop-icons/icon.png",
                                        "desktop-icons/icon.ico"}));
    EXPECT_EQ(packaging.rpm_release, "1");
    EXPECT_EQ(packaging.macos_minimum_system, "10.13");
    EXPECT_EQ(packaging.macos_disk_image.window.width, 660);
    EXPECT_EQ(packaging.macos_disk_image.window.height, 400);
    // Both icons sit at height 170, and 180 and 480 lie evenly about the middle of the window:
    // (180 + 480) / 2 = 330, half of 660. A new window width means moving them too.
    EXPECT_EQ(packaging.macos_disk_image.app_icon.x, 180);
    EXPECT_EQ(packaging.macos_disk_image.app_icon.y, 170);
    EXPECT_EQ(packaging.macos_disk_image.applications_link.x, 480);
    EXPECT_EQ(packaging.macos_disk_image.applications_link.y, 170);
    EXPECT_EQ(packaging.ios_minimum_system, "14.0");
    EXPECT_EQ(packaging.windows_webview_install.mode,
              framework::WebViewInstallMode::download_bootstrapper);
    EXPECT_TRUE(packaging.windows_webview_install.silent);
    EXPECT_TRUE(packaging.appimage_files.empty());
    EXPECT_TRUE(packaging.deb_files.empty());
    EXPECT_TRUE(packaging.rpm_files.empty());
    EXPECT_TRUE(packaging.macos_files.empty());
}

TEST_F(BuiltContext, PackageInformation) {
    const auto& package = context_->package;
    EXPECT_EQ(package.name, "Kelvo-banking");
    // Equal texts cannot show whether the name is a copy, so the addresses are compared.
    EXPECT_NE(package.name.data(), config().product_name.data()) << "a copy of its own";
    // The version is checked as numbers and, on the next line, as text, so parsing and printing
    // must agree with the 1.0.0 in the configuration.
    EXPECT_EQ(package.version, (framework::SemVer{1, 0, 0, "", ""}));
    EXPECT_EQ(framework::to_string(package.version), "1.0.0");
    EXPECT_EQ(package.authors, "Kelvo");
    EXPECT_EQ(package.description, "Kelvo desktop standalone \u2014 banking");
    // Counts bytes, not characters: the text has 34 characters, but the dash takes three bytes in
    // UTF-8, which gives 36.
    EXPECT_EQ(package.description.size(), 36u);
    EXPECT_EQ(package.package_name, "kelvo_banking");
}

TEST_F(BuiltContext, StubAssetAndWindowIcon) {
    // The pointer is used on the next line, so a missing asset source has to end the test here.
    ASSERT_NE(context_->framework.assets, nullptr);
    auto page = context_->framework.assets->get("/index.html");
    ASSERT_TRUE(page.has_value());
    // The exact size of the embedded page, to be changed whenever that page is edited.
    EXPECT_EQ(page->size(), 472u);
    // An unknown path must give nothing and not fall back to the index page.
    EXPECT_FALSE(context_->framework.assets->get("/other.html").has_value());
    ASSERT_TRUE(context_->framework.window_icon.has_value());
    EXPECT_EQ(context_->framework.window_icon->width, 32);
    EXPECT_EQ(context_->framework.window_icon->height, 32);
    // Four bytes for each pixel: 32 * 32 * 4 = 4096.
    EXPECT_EQ(context_->framework.window_icon->rgba.size(), 4096u);
}

} // namespace
