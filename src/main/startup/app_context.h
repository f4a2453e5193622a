// The application's identity and set-up, fixed when the program is built.
#pragma once

#include <expected>
#include <string>

#include "framework/app.h"
#include "framework/semver.h"
#include "startup/stub_assets.h"

namespace kelvo {

struct PackageDetails {
    std::string name;
    framework::SemVer version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

// What the framework receives, with the shell's package information beside it.
struct AppContext {
    framework::Context framework;
    PackageDetails package;
};

std::expected<AppContext, std::string> build_app_context(StubAssets assets);

} // namespace kelvo
