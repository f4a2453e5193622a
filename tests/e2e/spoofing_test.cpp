// Pages that pretend to be the platform's, or ride on one of its pages, in windows whose labels
// the grants admit: none of them gets a command answered. What WebKit itself does with such
// addresses is written down beside each row, since the grants only ever see what it reports.
#include <gtest/gtest.h>

#include "grants_support.h"

namespace {

using namespace grants_e2e;
using namespace std::chrono_literals;

const json host_steps = json::array({call("plugin:app|name"), listen("spoof")});

// The report of a page that ran `host_steps`: both admitted, or both refused by the grants.
void expect_admitted(const json& report, bool admitted) {
    ASSERT_EQ(report["outcomes"].size(), 2u) << report.dump();
    const json& name = report["outcomes"][0];
    const json& listened = report["outcomes"][1];
    EXPECT_TRUE(report["has_api"].get<bool>()) << report.dump();
    if (admitted) {
        EXPECT_EQ(name,
                  (json{{"cmd", "plugin:app|name"}, {"ok", true}, {"value", "Kelvo-banking"}}));
        EXPECT_EQ(listened, (json{{"cmd", "listen spoof"}, {"ok", true}, {"value", nullptr}}));
    } else {
        EXPECT_EQ(name["error"], acl_refusal("plugin:app|name")) << report.dump();
        EXPECT_EQ(listened["error"], acl_refusal("plugin:event|listen")) << report.dump();
    }
}

std::string page_at(const std::string& origin, const std::string& key) {
    return origin + "/fixtures/e2e/grants/steps.html?key=" + key +
           "&steps=" + e2e::percent_encode(host_steps.dump());
}

// A data: document that loads the probe and reports from inside a frame.
std::string data_frame(const std::string& key) {
    const std::string app = "https://" + e2e::app_host;
    std::string html = "<!doctype html><meta charset=utf-8><script src=\"" + app +
                       "/fixtures/e2e/grants/probe.js\"></script><script>grantsProbe.frameReport(" +
                       json(app).dump() + ", " + json(key).dump() +
                       ");</script><body>data frame</body>";
    return "data:text/html," + e2e::percent_encode(html);
}

std::string panel_with_frame(const std::string& key, const std::string& frame) {
    json steps = json::array({call("plugin:app|name")});
    return e2e::fixture_url(e2e::app_host, "grants/iframe.html",
                            "key=" + key + "&frame=" + e2e::percent_encode(frame) +
                                "&steps=" + e2e::percent_encode(steps.dump()));
}

struct HostRow {
    std::string key;
    std::string origin; // what the window is sent to
    std::string href;   // the page's address as WebKit reports it
    bool admitted;
};

// One shell: the main window holds a panel page with a foreign frame, a second panel page holds a
// data: frame, and a window labelled "private-<n>" (admitted by the label) per host row.
TEST(Spoofing, NoForeignPageIsAdmitted) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string app = "https://" + e2e::app_host;
    const std::vector<HostRow> rows = {
        // The platform's domain at the front of a foreign host name.
        {"platform-domain-as-foreign-subdomain", "https://kelvo.test.example.test",
         "https://kelvo.test.example.test", false},
        // The platform's domain as the tail of a longer label.
        {"domain-as-label-suffix", "https://evilkelvo.test", "https://evilkelvo.test", false},
        // The application host as user information: WebKit drops it from the address the page
        // (and so the bridge) sees; the host is the foreign one either way.
        {"userinfo-trick", "https://" + e2e::app_host + "@evil.example.test",
         "https://evil.example.test", false},
        // The other way round it is the application host's own page.
        {"userinfo-on-own-host", "https://evil.example.test@" + e2e::app_host, app, true},
        // Host names are case-insensitive and WebKit reports them in lower case.
        {"upper-case-host", "https://APP.KELVO.TEST", app, true},
        {"mixed-case-second-host", "https://Play.Kelvo.Test", "https://play.kelvo.test", true},
    };
    std::vector<std::pair<std::string, std::string>> windows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        windows.emplace_back("private-" + std::to_string(i), page_at(rows[i].origin, rows[i].key));
    windows.emplace_back("private-data-frame",
                         panel_with_frame("panel-data", data_frame("frame-data")));
    std::string foreign_frame =
        e2e::fixture_url("evil.example.test", "grants/frame.html", "key=frame-foreign");
    auto run = start_test_shell(*platform, {panel_with_frame("panel-foreign", foreign_frame)},
                                {{"KELVO_TEST_WINDOWS", test_windows(windows)}});

    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        auto posts = e2e::reports(*platform, row.key);
        ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
        EXPECT_TRUE(posts[0]["href"].get<std::string>().starts_with(row.href + "/"))
            << posts[0]["href"];
        expect_admitted(posts[0], row.admitted);
    }

    // The panel pages holding the frames are admitted themselves...
    for (const std::string key : {"panel-foreign", "panel-data"}) {
        auto posts = e2e::reports(*platform, key);
        ASSERT_EQ(posts.size(), 1u) << key << run.stderr_text();
        EXPECT_EQ(outcome(posts[0], "plugin:app|name")["value"], "Kelvo-banking") << key;
    }
    // ...but a frame in them, foreign or data:, has no page API and no message handler, cannot
    // reach the top document's, and nothing answers the page API's event in the frame.
    for (const std::string key : {"frame-foreign", "frame-data"}) {
        SCOPED_TRACE(key);
        auto posts = e2e::reports(*platform, key);
        ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
        const json& seen = posts[0];
        EXPECT_EQ(seen["has_api"], false);
        EXPECT_EQ(seen["has_handler"], false);
        EXPECT_EQ(seen["top_api"]["ok"], false) << seen.dump();
        EXPECT_TRUE(seen["top_api"]["error"].get<std::string>().starts_with("SecurityError"));
        EXPECT_EQ(seen["top_dispatch"]["ok"], false) << seen.dump();
        EXPECT_TRUE(seen["own_reply"].is_null()) << seen.dump();
        EXPECT_EQ(seen["outcomes"][0]["error"], "no page API");
    }
    EXPECT_TRUE(e2e::reports(*platform, "frame-data")[0]["href"].get<std::string>().starts_with(
        "data:text/html,"));
}

// "https://app.kelvo.test./…" never shows the page: the certificate names "app.kelvo.test" and
// the TLS check does not take the trailing-dot name for it, so no request reaches the platform.
// The window shows WebKit's error document instead, at "about:blank": it has the page API, and
// its calls are refused by the grants (an about: address matches no origin pattern). Had the
// page loaded, the grants would refuse it too: URL Pattern matches the host name as the URL
// parser writes it, and "app.kelvo.test." is neither "app.kelvo.test" nor "<anything>.kelvo.test".
TEST(Spoofing, TrailingDotHostNeverLoadsAndItsErrorPageIsRefused) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    auto run = start_test_shell(
        *platform, {},
        {{"KELVO_TEST_WINDOWS",
          test_windows({{"private-dot", page_at("https://" + e2e::app_host + ".", "dot")}})},
         {"KELVO_TEST_EVAL", evaluate_steps("private-dot", "true", "dot-error-page", host_steps)}});

    auto posts = e2e::reports(*platform, "dot-error-page");
    ASSERT_GE(posts.size(), 1u) << run.stderr_text();
    EXPECT_EQ(posts[0]["href"], "about:blank");
    expect_admitted(posts[0], false);
    EXPECT_TRUE(e2e::reports(*platform, "dot", 1, 1s).empty());
    for (const auto& request : platform->server().requests().all())
        EXPECT_NE(request.host, e2e::app_host + ".") << request.target;
}

// A window's event subscriptions belong to the document that made them: a foreign page that
// follows a subscribed panel page in the same window hears none of the panel's events, while a
// panel page that subscribed itself does.
TEST(Spoofing, AForeignPageAfterThePanelHearsNoneOfItsEvents) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string eavesdrop =
        e2e::fixture_url("evil.example.test", "grants/eavesdrop.html", "key=foreign");
    const std::vector<std::pair<std::string, std::string>> windows = {
        {"kelvo-battle-1", e2e::fixture_url(e2e::app_host, "grants/listen_then_leave.html",
                                            "event=secret&next=" + e2e::percent_encode(eavesdrop))},
        {"private-panel", e2e::fixture_url(e2e::app_host, "grants/eavesdrop.html",
                                           "key=subscribed&subscribe=secret")},
        {"private-emitter", e2e::fixture_url(e2e::app_host, "grants/emitter.html", "event=secret")},
    };
    auto run = start_test_shell(*platform, {}, {{"KELVO_TEST_WINDOWS", test_windows(windows)}});

    auto foreign = e2e::reports(*platform, "foreign");
    ASSERT_EQ(foreign.size(), 1u) << run.stderr_text();
    EXPECT_TRUE(foreign[0]["href"].get<std::string>().starts_with("https://evil.example.test/"));
    EXPECT_EQ(foreign[0]["heard"], json::array()) << foreign[0].dump();

    auto panel = e2e::reports(*platform, "subscribed");
    ASSERT_EQ(panel.size(), 1u) << run.stderr_text();
    ASSERT_FALSE(panel[0]["heard"].empty()) << panel[0].dump();
    EXPECT_EQ(json::parse(panel[0]["heard"][0].get<std::string>())["event"], "secret");
}

// The panel, as the top document of main, replaces itself with a data:, blob: or about:blank
// document. WebKit does not let a page put a data: document at the top. The other two take the
// window with the page API in them, and the grants refuse every call, since neither address is an
// https one: the blob: document even has the panel's own origin, about:blank an opaque one.
class LeavingThePanel : public testing::TestWithParam<std::string> {};

std::string leaving_page(const std::string& to, const json& steps) {
    return e2e::fixture_url(
        e2e::app_host, "grants/navigate.html",
        "to=" + to + "&key=left&base=" + e2e::percent_encode("https://" + e2e::app_host) +
            "&steps=" + e2e::percent_encode(steps.dump()));
}

TEST_P(LeavingThePanel, TheNewDocumentGetsNoCommand) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string to = GetParam();
    json steps = json::array({call("kelvo_app_ready"), call("plugin:app|name"), listen("spoof")});
    for (auto& s : steps)
        s["timeout_ms"] = 3000;
    // about:blank carries no script, so the test shell runs the steps there.
    auto run = start_test_shell(
        *platform, {leaving_page(to, steps)},
        {{"KELVO_TEST_EVAL",
          evaluate_steps("main", "location.href === 'about:blank'", "left", steps)}});

    if (to == "data") {
        // WebKit refuses to put a data: document at the top of a window on a page's request, so
        // the panel stays where it is.
        EXPECT_TRUE(
            run.process().wait_for_stderr("Not allowed to navigate top frame to data URL", 30s))
            << run.stderr_text();
        EXPECT_EQ(run.stderr_text().find("main loaded data:"), std::string::npos);
        return;
    }
    auto posts = e2e::reports(*platform, "left");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    const json& seen = posts[0];
    EXPECT_EQ(seen["has_api"], true);
    if (to == "blob") {
        EXPECT_TRUE(
            seen["href"].get<std::string>().starts_with("blob:https://" + e2e::app_host + "/"))
            << seen["href"];
        EXPECT_EQ(seen["origin"], "https://" + e2e::app_host);
    } else {
        EXPECT_EQ(seen["href"], "about:blank");
        EXPECT_EQ(seen["origin"], "null");
    }
    ASSERT_EQ(seen["outcomes"].size(), 3u) << seen.dump();
    EXPECT_EQ(seen["outcomes"][0]["error"], acl_refusal("kelvo_app_ready"));
    EXPECT_EQ(seen["outcomes"][1]["error"], acl_refusal("plugin:app|name"));
    EXPECT_EQ(seen["outcomes"][2]["error"], acl_refusal("plugin:event|listen"));
}

INSTANTIATE_TEST_SUITE_P(Documents, LeavingThePanel, testing::Values("data", "blob", "about"),
                         [](const auto& info) { return info.param; });

} // namespace
