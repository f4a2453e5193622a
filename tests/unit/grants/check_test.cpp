// The compiled grants decide calls as the product defines: by key, window label and page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_keys.h"
#include "framework/grants.h"
#include "kelvo/build_settings.h"
#include "kelvo/generated_grants.h"

namespace {

std::string host() {
    return std::string(kelvo::build::app_host);
}
std::string second() {
    return std::string(kelvo::build::second_host);
}
std::string domain() {
    return std::string(kelvo::build::platform_domain);
}
std::string upper(std::string text) {
    for (char& c : text)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return text;
}

class CompiledTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto compiled = framework::compile_grants(kelvo::generated::grant_table());
        ASSERT_TRUE(compiled.has_value()) << compiled.error();
        grants_ = new framework::CompiledGrants(std::move(*compiled));
    }
    static void TearDownTestSuite() {
        delete grants_;
        grants_ = nullptr;
    }

    static bool remote(std::string_view key, std::string_view label, const std::string& address) {
        auto url = weburl::parse(address);
        EXPECT_TRUE(url.has_value()) << address;
        if (!url)
            return false;
        return framework::check(*grants_, key, label, framework::PageOrigin::remote(*url));
    }
    static bool local(std::string_view key, std::string_view label) {
        return framework::check(*grants_, key, label, framework::PageOrigin::local());
    }

    static framework::CompiledGrants* grants_;
};
framework::CompiledGrants* CompiledTable::grants_ = nullptr;

TEST_F(CompiledTable, ParsesEveryPatternOfEveryGrant) {
    std::size_t grants = 0, windows = 0, origins = 0;
    for (const auto& entry : grants_->allowed) {
        for (const auto& g : entry.grants) {
            ++grants;
            windows += g.window_patterns.size();
            origins += g.origin.has_value();
        }
    }
    EXPECT_EQ(grants_->allowed.size(), 112u);
    EXPECT_EQ(grants, 448u);
    EXPECT_EQ(windows, 1344u);
    EXPECT_EQ(origins, 336u);
}

struct Call {
    const char* name;
    std::string key;
    std::string label;
    std::string address; // "" for a local page
    bool admitted;
};

std::vector<Call> calls() {
    const std::string panel = "https://" + host() + "/app/banking?standalone=1&sv=1.0.0";
    return {
        {"MainOnAppHost", "kelvo_window_ctl", "main", panel, true},
        {"FrameworkQueryFromMain", "plugin:window|title", "main", panel, true},
        {"FrameworkSetterFromMain", "plugin:window|set_size", "main", panel, false},
        {"UnlistedChildWindow", "kelvo_window_ctl", "kelvo-game", panel, false},
        {"UnlistedChildWindowListening", "plugin:event|listen", "kelvo-game", panel, false},
        {"BattlePrefixAlone", "kelvo_window_ctl", "kelvo-battle-", panel, true},
        {"BattleLabel", "tts_speak", "kelvo-battle-42", panel, true},
        {"PrivateLabel", "kelvo_window_ctl", "private-x", panel, true},
        {"MainInOtherCase", "kelvo_window_ctl", "Main", panel, false},
        {"BattleWithoutDash", "kelvo_window_ctl", "kelvo-battle", panel, false},
        {"PrivateWithoutDash", "kelvo_window_ctl", "private", panel, false},
        {"AnyPathQueryFragment", "kelvo_window_ctl", "main",
         "https://" + host() + "/x/y/z?q=1&r=%20#frag", true},
        {"PlainHttp", "kelvo_window_ctl", "main", "http://" + host() + "/app/banking", false},
        {"SecondHost", "kelvo_window_ctl", "main", "https://" + second() + "/", true},
        {"BareDomain", "kelvo_window_ctl", "main", "https://" + domain() + "/", false},
        {"Subdomain", "kelvo_window_ctl", "main", "https://games." + domain() + "/", true},
        {"DeepSubdomain", "kelvo_window_ctl", "main", "https://a.b.c." + domain() + "/", true},
        {"ForeignHost", "kelvo_window_ctl", "main", "https://www.example.test/", false},
        {"OwnHostAsForeignSubdomain", "kelvo_window_ctl", "main",
         "https://" + host() + ".example.test/", false},
        {"DomainAsSuffixOfLabel", "kelvo_window_ctl", "main", "https://evil" + domain() + "/",
         false},
        {"UserinfoTrick", "kelvo_window_ctl", "main", "https://" + host() + "@evil.example.test/",
         false},
        {"UpperCaseHost", "kelvo_window_ctl", "main", "https://" + upper(host()) + "/", true},
        // A pattern without a port admits the scheme's default port only, and any userinfo.
        {"DefaultPortWritten", "kelvo_window_ctl", "main", "https://" + host() + ":443/", true},
        {"OtherPort", "kelvo_window_ctl", "main", "https://" + host() + ":8443/", false},
        {"UserinfoOnOwnHost", "kelvo_window_ctl", "main", "https://u:p@" + host() + "/", true},
        // The URL Pattern hostname is matched as the parser serialises it, dot included.
        {"TrailingDotHost", "kelvo_window_ctl", "main", "https://" + host() + "./", false},
        {"DataDocument", "kelvo_window_ctl", "main", "data:text/html,<p>hi</p>", false},
        {"BlobOfOwnOrigin", "kelvo_window_ctl", "main",
         "blob:https://" + host() + "/0f6c3f5e-0000-4000-8000-000000000000", false},
        {"AboutBlank", "kelvo_window_ctl", "main", "about:blank", false},
        {"LocalPage", "kelvo_window_ctl", "main", "", true},
        {"LocalPageUnlistedWindow", "kelvo_window_ctl", "kelvo-game", "", false},
        {"MisspeltApplicationCommand", "kelvo_window_ctrl", "main", panel, false},
        {"MisspeltFrameworkCommand", "plugin:window|titel", "main", panel, false},
        {"RiloCommandWithoutHandlerIsGranted", "rilo_devtools", "main", panel, true},
    };
}

class CheckCall : public CompiledTable, public ::testing::WithParamInterface<Call> {};

TEST_P(CheckCall, IsAdmittedOrRefused) {
    const Call& c = GetParam();
    bool admitted = c.address.empty() ? local(c.key, c.label) : remote(c.key, c.label, c.address);
    EXPECT_EQ(admitted, c.admitted);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckCall, ::testing::ValuesIn(calls()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompiledTable, LocalPageInMainMayCallEveryKey) {
    std::size_t admitted = 0;
    for (auto name : grants_test::application_commands)
        admitted += local(name, "main");
    for (const auto& group : grants_test::framework_defaults) {
        for (auto command : group.commands)
            admitted += local(grants_test::framework_key(group.name, command), "main");
    }
    EXPECT_EQ(admitted, 112u);
}

// ---- the check's rules on small tables of their own

constexpr std::string_view any_window[] = {"*"};
constexpr std::string_view main_only[] = {"main"};
constexpr framework::RawGrant local_main[] = {{true, "", main_only, {}, std::nullopt}};
constexpr framework::RawGrant remote_any[] = {
    {false, "https://app.demo.test", any_window, {}, std::nullopt}};
constexpr framework::RawGrantEntry allowed[] = {{"alpha", remote_any},
                                                {"plugin:g|ping", local_main}};
constexpr framework::RawGrantEntry denied[] = {{"alpha", remote_any}};

TEST(CheckRules, DeniedWinsOverAllowed) {
    auto grants = framework::compile_grants({allowed, denied, {}, {}, true});
    ASSERT_TRUE(grants.has_value()) << grants.error();
    auto url = weburl::parse("https://app.demo.test/");
    ASSERT_TRUE(url.has_value());
    EXPECT_FALSE(framework::check(*grants, "alpha", "main", framework::PageOrigin::remote(*url)));
}

TEST(CheckRules, ApplicationCommandsUncheckedWhenSwitchedOff) {
    auto grants = framework::compile_grants({allowed, {}, {}, {}, false});
    ASSERT_TRUE(grants.has_value()) << grants.error();
    auto local = framework::PageOrigin::local();
    EXPECT_TRUE(framework::check(*grants, "not_a_key", "any", local));
    EXPECT_FALSE(framework::check(*grants, "plugin:g|ping", "other", local));
    EXPECT_TRUE(framework::check(*grants, "plugin:g|ping", "main", local));
}

TEST(CheckRules, WebViewPatternAdmitsTheLabelToo) {
    static constexpr framework::RawGrant by_webview[] = {{true, "", {}, main_only, std::nullopt}};
    static constexpr framework::RawGrantEntry entries[] = {{"alpha", by_webview}};
    auto grants = framework::compile_grants({entries, {}, {}, {}, true});
    ASSERT_TRUE(grants.has_value()) << grants.error();
    EXPECT_TRUE(framework::check(*grants, "alpha", "main", framework::PageOrigin::local()));
    EXPECT_FALSE(framework::check(*grants, "alpha", "other", framework::PageOrigin::local()));
}

TEST(CompileGrants, AnOriginPatternThatDoesNotParseIsTheError) {
    static constexpr framework::RawGrant bad[] = {
        {false, "https://(", any_window, {}, std::nullopt}};
    static constexpr framework::RawGrantEntry entries[] = {{"alpha", bad}};
    auto grants = framework::compile_grants({entries, {}, {}, {}, true});
    ASSERT_FALSE(grants.has_value());
    EXPECT_NE(grants.error().find("\"https://(\""), std::string::npos) << grants.error();
    EXPECT_NE(grants.error().find("\"alpha\""), std::string::npos) << grants.error();
}

TEST(CompileGrants, KeysOutOfOrderAreTheError) {
    static constexpr framework::RawGrantEntry entries[] = {{"beta", local_main},
                                                           {"alpha", local_main}};
    auto grants = framework::compile_grants({entries, {}, {}, {}, true});
    ASSERT_FALSE(grants.has_value());
    EXPECT_NE(grants.error().find("byte order"), std::string::npos) << grants.error();
}

} // namespace
