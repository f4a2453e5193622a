// The command grants as a page meets them in the real shell: which windows and which page
// addresses may call, that a refusal comes before any handler, and that the stub page may call
// every granted key.
#include <gtest/gtest.h>
#include <map>

#include "grants_support.h"

namespace {

using namespace grants_e2e;
using namespace std::chrono_literals;

const json label_steps = json::array({call("plugin:window|title"), listen("grants")});

// A report of `label_steps`: admitted (the title of the calling window, and a subscription), or
// both refused by the grants.
void expect_label_steps(const json& report, bool admitted, const std::string& title) {
    ASSERT_EQ(report["outcomes"].size(), 2u) << report.dump();
    const json& got_title = report["outcomes"][0];
    const json& listened = report["outcomes"][1];
    if (admitted) {
        EXPECT_EQ(got_title,
                  (json{{"cmd", "plugin:window|title"}, {"ok", true}, {"value", title}}));
        EXPECT_EQ(listened, (json{{"cmd", "listen grants"}, {"ok", true}, {"value", nullptr}}));
    } else {
        EXPECT_EQ(got_title["error"], acl_refusal("plugin:window|title")) << report.dump();
        EXPECT_EQ(listened["error"], acl_refusal("plugin:event|listen")) << report.dump();
    }
}

// The main window on the panel's own address. Misspelt names are refused by the grants, not
// reported as unknown by the dispatcher, which only the three granted names without a handler
// reach.
TEST(Grants, MainWindowOnTheApplicationHost) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    platform->server().serve_fixture("/app/banking", "e2e/grants/steps.html");
    json steps = json::array({
        call("kelvo_app_ready"),
        call("kelvo_window_ctl", {{"op", 0}}), // a wrong type stops it before it acts
        call("plugin:window|title"),
        call("plugin:window|set_size",
             {{"value", {{"Logical", {{"width", 800}, {"height", 600}}}}}}),
        call("plugin:window|set_title", {{"value", "x"}}),
        call("plugin:window|close"),
        call("plugin:webview|set_webview_size"),
        call("kelvo_app_redy"),
        call("Kelvo_app_ready"),
        call("plugin:window|titel"),
        call("rilo_devtools"),
    });
    std::string start = e2e::panel_url + "&key=main&steps=" + e2e::percent_encode(steps.dump());
    auto run = start_test_shell(*platform, {start}, {{"LANG", "C"}, {"LC_ALL", "C"}});
    auto posts = e2e::reports(*platform, "main");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    const json& report = posts[0];
    EXPECT_EQ(report["href"], start);

    EXPECT_EQ(outcome(report, "kelvo_app_ready"),
              (json{{"cmd", "kelvo_app_ready"}, {"ok", true}, {"value", nullptr}}));
    EXPECT_TRUE(outcome(report, "kelvo_window_ctl")["error"].get<std::string>().starts_with(
        "invalid args `op` for command `kelvo_window_ctl`: "))
        << report.dump();
    EXPECT_EQ(outcome(report, "plugin:window|title")["value"], "Banking & Accounting");
    for (const std::string refused : {"plugin:window|set_size", "plugin:window|set_title",
                                      "plugin:window|close", "plugin:webview|set_webview_size",
                                      "kelvo_app_redy", "Kelvo_app_ready", "plugin:window|titel"})
        EXPECT_EQ(outcome(report, refused)["error"], acl_refusal(refused));
    EXPECT_EQ(outcome(report, "rilo_devtools")["error"], "Command rilo_devtools not found");
}

struct LabelRow {
    std::string label;
    bool admitted;
};

// Child windows with labels at the edges of the three window patterns, in one shell. The test
// shell titles each window with its label, so an admitted title call names its own window.
TEST(Grants, WindowLabelsAreMatchedWholeAndCaseSensitively) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::vector<LabelRow> rows = {
        {"kelvo-battle-", true}, {"kelvo-battle-42", true}, {"private-x", true},
        {"private-", true},      {"Main", false},           {"MAIN", false},
        {"kelvo-battle", false}, {"private", false},        {"Kelvo-battle-1", false},
        {"xmain", false},        {"main-2", false},
    };
    std::vector<std::pair<std::string, std::string>> windows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        windows.emplace_back(rows[i].label,
                             steps_page(e2e::app_host, "label-" + std::to_string(i), label_steps));
    auto run = start_test_shell(*platform, {}, {{"KELVO_TEST_WINDOWS", test_windows(windows)}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        auto posts = e2e::reports(*platform, "label-" + std::to_string(i));
        ASSERT_EQ(posts.size(), 1u) << run.stderr_text() << requests_text(*platform);
        expect_label_steps(posts[0], rows[i].admitted, rows[i].label);
    }
}

// The label a window of the panel gets when the page names none matches no pattern: not one of
// the 112 keys, nor event listening through the page API, is answered there.
TEST(Grants, UnlistedChildWindowCanCallNothing) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    json steps = json::array();
    for (const auto& key : granted_keys())
        steps.push_back(call(key));
    steps.push_back(listen("kelvo://update-progress"));
    auto run = start_test_shell(
        *platform, {},
        {{"KELVO_TEST_WINDOWS",
          test_windows({{"kelvo-game", steps_page(e2e::app_host, "game", steps)}})}});
    auto posts = e2e::reports(*platform, "game");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    const json& outcomes = posts[0]["outcomes"];
    ASSERT_EQ(outcomes.size(), 113u);
    for (std::size_t i = 0; i < 112; ++i)
        EXPECT_EQ(outcomes[i]["error"], acl_refusal(outcomes[i]["cmd"])) << outcomes[i].dump();
    EXPECT_EQ(outcomes[112]["error"], acl_refusal("plugin:event|listen"));
}

struct AddressRow {
    std::string key;
    std::string page; // the page's address without its query
    bool admitted;
};

// Pages on every kind of host, in windows whose label the grants admit ("private-<n>"): only the
// page's address decides. The stand-in also answers plain HTTP on port 80, so the http row shows
// a page that loads and is refused, not a page that failed to load.
TEST(Grants, PageAddressesAreMatchedAgainstTheOriginPatterns) {
    auto started = harness::TestPlatform::start({.also_listen = {{.port = 80, .tls = false}}});
    ASSERT_TRUE(started) << started.error();
    auto& platform = **started;
    const std::string deep_path = "/deep/path/with%20space/page";
    platform.server().serve_fixture("/deep/path/with space/page", "e2e/grants/steps.html");
    const std::string steps_path = "/fixtures/e2e/grants/steps.html";
    const std::vector<AddressRow> rows = {
        {"app-host-deep-path", "https://" + e2e::app_host + deep_path, true},
        {"app-host-fixture", "https://" + e2e::app_host + steps_path, true},
        {"second-host", "https://play.kelvo.test" + steps_path, true},
        {"subdomain-of-app-host", "https://sub.app.kelvo.test" + steps_path, true},
        {"deep-subdomain", "https://a.b.kelvo.test" + steps_path, true},
        {"other-subdomain", "https://other.kelvo.test" + steps_path, true},
        {"bare-platform-domain", "https://kelvo.test" + steps_path, false},
        {"plain-http-app-host", "http://" + e2e::app_host + steps_path, false},
        {"foreign-host", "https://evil.example.test" + steps_path, false},
        {"foreign-domain", "https://example.test" + steps_path, false},
    };
    std::vector<std::pair<std::string, std::string>> windows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        windows.emplace_back("private-" + std::to_string(i),
                             rows[i].page + "?a=1&b=%2F%3F%23&key=" + rows[i].key +
                                 "&steps=" + e2e::percent_encode(label_steps.dump()) + "#fragment");
    auto run = start_test_shell(platform, {}, {{"KELVO_TEST_WINDOWS", test_windows(windows)}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        auto posts = e2e::reports(platform, rows[i].key);
        ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
        EXPECT_TRUE(posts[0]["href"].get<std::string>().starts_with(rows[i].page + "?a=1"))
            << posts[0]["href"];
        expect_label_steps(posts[0], rows[i].admitted, "private-" + std::to_string(i));
    }
}

// Arguments that stop each application command at its argument decoding (or at the trusted-caller
// rule, which the stub page does not pass), so the 112 calls change nothing.
json harmless_args(const std::string& key) {
    static const std::map<std::string, json> wrong_type = {
        {"tts_speak", {{"text", 0}}},
        {"kelvo_window_ctl", {{"op", 0}}},
        {"kelvo_open_window", {{"url", 0}}},
        {"kelvo_open_app_window", {{"url", 0}}},
        {"kelvo_signin_mint", {{"access", 0}}},
        {"kelvo_signin_share", {{"ticket", 0}}},
        {"kelvo_update_begin", {{"filename", 0}}},
        {"kelvo_update_chunk", {{"data", 0}}},
        // The two framework commands that change something, aimed at no window.
        {"plugin:window|internal_toggle_maximize", {{"label", 0}}},
        {"plugin:webview|internal_toggle_devtools", {{"label", 0}}},
    };
    auto it = wrong_type.find(key);
    return it == wrong_type.end() ? json::object() : it->second;
}

// An upper-case scheme is an https start address on the application host, but not one the set-up
// loads as a remote page, so the main window shows the stub page from the application's own
// scheme; the test shell makes that script-less page run the calls.
TEST(Grants, StubPageInMainMayCallEveryKey) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    json steps = json::array();
    for (const auto& key : granted_keys())
        steps.push_back(call(key, harmless_args(key)));
    auto run = start_test_shell(
        *platform, {"HTTPS://" + e2e::app_host + "/app/banking"},
        {// A page on the stand-in makes its certificate trusted for the stub page's report.
         {"KELVO_TEST_WINDOWS",
          test_windows({{"private-trust", steps_page(e2e::app_host, "trust", json::array())}})},
         {"KELVO_TEST_EVAL",
          evaluate_steps("main", "location.protocol === 'shellapp:'", "stub", steps)},
         // Nothing of the shared sign-in may be touched, whatever the sign-in commands grow into.
         {"KELVO_SHARED_SIGNIN", "0"},
         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kelvo-grants-test-bus"}});
    auto posts = e2e::reports(*platform, "stub");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    EXPECT_EQ(posts[0]["href"], "shellapp://localhost/index.html");
    const json& outcomes = posts[0]["outcomes"];
    ASSERT_EQ(outcomes.size(), 112u);
    for (const auto& o : outcomes) {
        const std::string cmd = o["cmd"];
        const std::string error = o.value("error", "");
        EXPECT_NE(error, acl_refusal(cmd)) << o.dump();
        if (cmd.starts_with("rilo_"))
            EXPECT_EQ(error, "Command " + cmd + " not found");
        else
            EXPECT_NE(error, "Command " + cmd + " not found") << o.dump();
    }
}

} // namespace
