// The table the build generated from config/ holds exactly the grants the product defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "expected_keys.h"
#include "kelvo/build_settings.h"
#include "kelvo/generated_grants.h"

namespace {

using grants_test::application_commands;
using grants_test::framework_defaults;

std::vector<std::string> keys_of(std::span<const framework::RawGrantEntry> entries) {
    std::vector<std::string> keys;
    for (const auto& e : entries)
        keys.emplace_back(e.key);
    return keys;
}

std::vector<std::string> expected_keys() {
    std::vector<std::string> keys(application_commands.begin(), application_commands.end());
    for (const auto& group : framework_defaults) {
        for (auto command : group.commands)
            keys.push_back(grants_test::framework_key(group.name, command));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(GeneratedGrants, HoldsExactlyTheHundredAndTwelveKeysInByteOrder) {
    const auto& table = kelvo::generated::grant_table();
    ASSERT_EQ(application_commands.size(), 20u);
    std::size_t framework_count = 0;
    for (const auto& g : framework_defaults)
        framework_count += g.commands.size();
    ASSERT_EQ(framework_count, 92u);

    std::vector<std::string> keys = keys_of(table.allowed);
    EXPECT_EQ(keys.size(), 112u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys, expected_keys());
}

TEST(GeneratedGrants, GroupsHaveTheirDefaultCounts) {
    const auto& table = kelvo::generated::grant_table();
    const std::vector<std::pair<std::string, std::size_t>> counts = {
        {"app", 8},       {"event", 4}, {"image", 5},   {"menu", 22},  {"path", 8},
        {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 28}};
    for (const auto& [group, count] : counts) {
        std::string prefix = "plugin:" + group + "|";
        auto n = std::count_if(table.allowed.begin(), table.allowed.end(),
                               [&](const auto& e) { return e.key.starts_with(prefix); });
        EXPECT_EQ(static_cast<std::size_t>(n), count) << group;
    }
}

TEST(GeneratedGrants, EveryKeyHasTheFourGrantsInOrder) {
    const auto& table = kelvo::generated::grant_table();
    const std::vector<std::string_view> windows = {"main", "kelvo-battle-*", "private-*"};
    const std::vector<std::string> origins = {"https://" + std::string(kelvo::build::app_host),
                                              "https://" + std::string(kelvo::build::second_host),
                                              "https://*." +
                                                  std::string(kelvo::build::platform_domain)};

    std::size_t total = 0;
    for (const auto& entry : table.allowed) {
        SCOPED_TRACE(std::string(entry.key));
        ASSERT_EQ(entry.grants.size(), 4u);
        total += entry.grants.size();
        for (std::size_t i = 0; i < 4; ++i) {
            const framework::RawGrant& g = entry.grants[i];
            EXPECT_EQ(g.local, i == 0);
            EXPECT_EQ(g.origin_pattern, i == 0 ? std::string() : origins[i - 1]);
            EXPECT_EQ(
                std::vector<std::string_view>(g.window_patterns.begin(), g.window_patterns.end()),
                windows);
            EXPECT_TRUE(g.webview_patterns.empty());
            EXPECT_FALSE(g.scope_ref.has_value());
        }
    }
    EXPECT_EQ(total, 448u);
}

TEST(GeneratedGrants, DeniesNothingAndChecksApplicationCommands) {
    const auto& table = kelvo::generated::grant_table();
    EXPECT_TRUE(table.denied.empty());
    EXPECT_TRUE(table.scope_table.empty());
    EXPECT_TRUE(table.shared_scopes.empty());
    EXPECT_TRUE(table.checks_app_commands);
}

TEST(GeneratedGrants, WindowAndWebViewSettersAreNotGranted) {
    std::vector<std::string> keys = keys_of(kelvo::generated::grant_table().allowed);
    std::set<std::string> granted(keys.begin(), keys.end());
    for (std::string key : {"plugin:window|close", "plugin:window|set_size",
                            "plugin:window|set_decorations", "plugin:window|set_title",
                            "plugin:webview|clear_all_browsing_data", "plugin:window|create"})
        EXPECT_FALSE(granted.contains(key)) << key;
    EXPECT_TRUE(granted.contains("plugin:resources|close"));
}

// ---- the manifests the table was resolved from

const framework::RawManifest* manifest(std::string_view key) {
    for (const auto& m : kelvo::generated::permission_manifests()) {
        if (m.key == key)
            return &m;
    }
    return nullptr;
}

TEST(GeneratedManifests, ElevenManifestsInKeyOrderWithTheirPermissionCounts) {
    const std::vector<std::pair<std::string_view, std::size_t>> expected = {
        {"__app-acl__", 40}, {"core", 0},          {"core:app", 30},    {"core:event", 8},
        {"core:image", 10},  {"core:menu", 44},    {"core:path", 16},   {"core:resources", 2},
        {"core:tray", 24},   {"core:webview", 36}, {"core:window", 156}};
    auto manifests = kelvo::generated::permission_manifests();
    ASSERT_EQ(manifests.size(), expected.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(manifests[i].key, expected[i].first);
        EXPECT_EQ(manifests[i].permissions.size(), expected[i].second) << expected[i].first;
        EXPECT_TRUE(manifests[i].permission_sets.empty());
        EXPECT_EQ(manifests[i].default_set.has_value(), i != 0) << expected[i].first;
        total += manifests[i].permissions.size();
    }
    EXPECT_EQ(total, 366u);
}

TEST(GeneratedManifests, EveryPermissionAllowsOrDeniesTheCommandItsIdentifierNames) {
    for (const auto& m : kelvo::generated::permission_manifests()) {
        for (const auto& p : m.permissions) {
            SCOPED_TRACE(std::string(m.key) + " " + std::string(p.identifier));
            bool allow = p.identifier.starts_with("allow-");
            std::string command(p.identifier.substr(allow ? 6 : 5));
            std::replace(command.begin(), command.end(), '-', '_');
            auto& named = allow ? p.commands_allowed : p.commands_denied;
            auto& empty = allow ? p.commands_denied : p.commands_allowed;
            ASSERT_EQ(named.size(), 1u);
            EXPECT_EQ(named[0], command);
            EXPECT_TRUE(empty.empty());
            EXPECT_FALSE(p.description.has_value());
        }
    }
}

TEST(GeneratedManifests, ApplicationPermissionsListAllowsBeforeDenies) {
    const auto* app = manifest("__app-acl__");
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->permissions.size(), 40u);
    for (std::size_t i = 0; i < 20; ++i) {
        std::string hyphenated(application_commands[i]);
        std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
        EXPECT_EQ(app->permissions[i].identifier, "allow-" + hyphenated);
        EXPECT_EQ(app->permissions[20 + i].identifier, "deny-" + hyphenated);
    }
}

TEST(GeneratedManifests, CoreDefaultGathersTheNineGroupDefaultsInOrder) {
    const auto* core = manifest("core");
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->default_set.has_value());
    EXPECT_EQ(core->default_set->identifier, "default");
    EXPECT_EQ(core->default_set->description, "");
    const std::vector<std::string_view> expected = {
        "core:path:default",      "core:event:default", "core:window:default",
        "core:webview:default",   "core:app:default",   "core:image:default",
        "core:resources:default", "core:menu:default",  "core:tray:default"};
    EXPECT_EQ(std::vector<std::string_view>(core->default_set->members.begin(),
                                            core->default_set->members.end()),
              expected);
}

TEST(GeneratedManifests, GroupDefaultSetsKeepTheirStoredOrder) {
    const auto* path = manifest("core:path");
    ASSERT_NE(path, nullptr);
    const std::vector<std::string_view> expected = {
        "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
        "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute"};
    EXPECT_EQ(std::vector<std::string_view>(path->default_set->members.begin(),
                                            path->default_set->members.end()),
              expected);
}

TEST(GeneratedManifests, SameIdentifierInThreeGroupsNamesEachGroupsOwnCommand) {
    std::vector<std::string_view> holders;
    for (const auto& m : kelvo::generated::permission_manifests()) {
        for (const auto& p : m.permissions) {
            if (p.identifier == "allow-set-icon")
                holders.push_back(m.key);
        }
    }
    EXPECT_EQ(holders, (std::vector<std::string_view>{"core:menu", "core:tray", "core:window"}));
    std::vector<std::string> keys = keys_of(kelvo::generated::grant_table().allowed);
    EXPECT_TRUE(std::binary_search(keys.begin(), keys.end(), "plugin:menu|set_icon"));
    EXPECT_TRUE(std::binary_search(keys.begin(), keys.end(), "plugin:tray|set_icon"));
    EXPECT_FALSE(std::binary_search(keys.begin(), keys.end(), "plugin:window|set_icon"));
}

} // namespace
