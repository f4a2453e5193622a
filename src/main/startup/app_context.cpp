#include "startup/app_context.h"

#include "framework_scripts.h"
#include "kelvo/build_settings.h"
#include "kelvo/generated_grants.h"
#include "kelvo/shell_config_values.h"
#include "startup/shell_config.h"
#include "startup/window_icon.h"

namespace kelvo {

namespace {

class StubAssetProvider final : public framework::AssetProvider {
public:
    explicit StubAssetProvider(StubAssets assets) : assets_(std::move(assets)) {}
    std::optional<std::string> get(std::string_view key) const override { return assets_.get(key); }

private:
    StubAssets assets_;
};

} // namespace

std::expected<AppContext, std::string> build_app_context(StubAssets assets) {
    AppContext ctx;
    auto& fw = ctx.framework;
    fw.config = shell_config();
    fw.assets = std::make_unique<StubAssetProvider>(std::move(assets));

    auto version = framework::parse_semver(fw.config.version);
    if (!version)
        return std::unexpected("bad package version: " + version.error());
    ctx.package =
        PackageDetails{std::string(shell_values::product_name), *version, shell_values::authors,
                       shell_values::description, shell_values::package_name};

    auto grants = framework::compile_grants(generated::grant_table());
    if (!grants)
        return std::unexpected(grants.error());
    fw.authority =
        framework::CommandAuthority{generated::permission_manifests(), std::move(*grants)};

    auto icon = window_icon();
    fw.window_icon = framework::Image{icon.rgba, icon.width, icon.height};
    fw.page_api_scripts = {framework::page_api_script()};
    fw.extra_ca_file = std::string(build::extra_ca_file);
    return ctx;
}

} // namespace kelvo
