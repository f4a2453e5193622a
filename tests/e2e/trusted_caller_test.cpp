// Who may call the gate and readiness commands: only the main window showing a page of the
// application host over https. Every row puts a real page in a real window and calls from there.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <thread>

#include "bridge_support.h"

namespace {

using e2e::bridge::call;
using e2e::bridge::counted_page;
using e2e::bridge::outcome_text;
using nlohmann::json;
using namespace std::chrono_literals;

const std::vector<std::string> trusted_commands = {"kelvo_app_ready", "kelvo_gate_open",
                                                   "kelvo_gate_show"};

// How a caller fares with all three commands.
enum class Verdict {
    trusted,        // null
    not_own_page,   // the commands' own refusal
    refused_by_acl, // the grants refuse the call before any command runs
};

std::string expected(const std::string& cmd, Verdict verdict) {
    switch (verdict) {
    case Verdict::trusted:
        return "ok null";
    case Verdict::not_own_page:
        return cmd == "kelvo_app_ready" ? "error ready: not the application's own page"
                                        : "error gate: not the application's own page";
    case Verdict::refused_by_acl:
        break;
    }
    return "error Command " + cmd + " not allowed by ACL";
}

enum class Window {
    main_on_panel_url, // no start argument: the panel address itself, serving calls_counted.html
    main_at_start,
    main_moved_there,
    child,
};

struct CallerRow {
    std::string name;
    Window window;
    std::string page; // where the calling page is
    Verdict verdict;
    std::string child_label{};
};

std::ostream& operator<<(std::ostream& os, const CallerRow& row) {
    return os << row.name;
}

std::string key_of(const std::string& name) {
    return "caller-" + name;
}
// calls_counted.html's key when its address has no query of ours.
const std::string panel_key = "counted";

std::vector<CallerRow> caller_rows() {
    json calls = json::array();
    for (const auto& cmd : trusted_commands)
        calls.push_back(call(cmd));
    auto page = [calls](std::string_view scheme, std::string_view authority,
                        const std::string& name, std::string_view query = {}) {
        return counted_page(scheme, authority, key_of(name), calls, query);
    };
    const std::string& app = e2e::app_host;
    const std::string app_8443 = app + ":" + std::to_string(e2e::bridge::other_https_port);
    using enum Verdict;
    using enum Window;
    return {
        {"PanelUrlItself", main_on_panel_url, e2e::panel_url, trusted},
        {"OtherPathQueryAndFragment", main_at_start,
         page("https", app, "OtherPathQueryAndFragment", "tab=2#section"), trusted},
        // The page moves on to another panel path without a load.
        {"MovedToAnotherPanelPath", main_at_start,
         page("https", app, "MovedToAnotherPanelPath",
              "push=" + e2e::percent_encode("/app/other-panel?tab=3")),
         trusted},
        // The grants admit https only, so the call is refused before the shell's own test.
        {"PlainHttp", main_moved_there, page("http", app, "PlainHttp"), refused_by_acl},
        // The grants' origin patterns name no port, which admits the default port only.
        {"ExplicitNonDefaultPort", main_at_start, page("https", app_8443, "ExplicitNonDefaultPort"),
         refused_by_acl},
        {"SecondPlatformHost", main_moved_there,
         page("https", "play.kelvo.test", "SecondPlatformHost"), not_own_page},
        {"OtherHostOfThePlatformDomain", main_moved_there,
         page("https", "other.kelvo.test", "OtherHostOfThePlatformDomain"), not_own_page},
        {"ChildWindowOnTheAppHost", child, page("https", app, "ChildWindowOnTheAppHost"),
         not_own_page, "kelvo-battle-1"},
        // The grants' label globs are case-sensitive, so "Main" never reaches the shell's test.
        {"LabelMainInOtherCase", child, page("https", app, "LabelMainInOtherCase"), refused_by_acl,
         "Main"},
    };
}

class TrustedCaller : public testing::TestWithParam<CallerRow> {};

TEST_P(TrustedCaller, GateAndReadinessAnswer) {
    const CallerRow& row = GetParam();
    auto platform = e2e::bridge::platform_with_more_ports();
    ASSERT_TRUE(platform);
    std::vector<std::string> args;
    harness::Environment env;
    std::string exe;
    std::string key = key_of(row.name);
    switch (row.window) {
    case Window::main_on_panel_url: {
        json calls = json::array();
        for (const auto& cmd : trusted_commands)
            calls.push_back(call(cmd));
        platform->server().serve_fixture("/app/banking", "e2e/bridge/calls_counted.html");
        platform->server().results().add(panel_key + "-calls", calls.dump());
        key = panel_key;
        break;
    }
    case Window::main_at_start:
        args = {row.page};
        break;
    case Window::main_moved_there:
        args = {e2e::bridge::via_goto(row.page)};
        break;
    case Window::child:
        env = {{"KELVO_TEST_WINDOWS", row.child_label + " " + row.page}};
        exe = KELVO_TEST_SHELL;
        break;
    }
    env.emplace_back("WEBSHELL_TRACE_LOADS", "1");
    auto run = e2e::start_shell(*platform, args, env, exe);
    auto posts = e2e::reports(*platform, key);
    ASSERT_EQ(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& report = posts[0];
    SCOPED_TRACE(report.dump());
    // The page really is where the row says (scheme, host and port).
    const std::string origin = row.page.substr(0, row.page.find('/', row.page.find("//") + 2));
    EXPECT_TRUE(report.value("href", std::string()).starts_with(origin + "/"));
    if (row.window == Window::main_on_panel_url) {
        EXPECT_EQ(report["href"], e2e::panel_url);
    }
    const json& out = report["outcomes"];
    ASSERT_EQ(out.size(), trusted_commands.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(outcome_text(out[i]), expected(trusted_commands[i], row.verdict));
        EXPECT_EQ(out[i]["replies"], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TrustedCaller, testing::ValuesIn(caller_rows()),
                         [](const auto& info) { return info.param.name; });

// ---- The gate in the main window, with the keyboard focus elsewhere ----------------------------

// The focus is the screen's, and the shells of tests running alongside take it as their windows
// appear; so this test only ever asks whether the main window has it, never who else does.
TEST(Gate, ShowsWithoutTakingTheFocusTwiceInARow) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const json calls = {
        call("plugin:window|is_visible"),
        call("plugin:window|is_focused"),
        call("plugin:window|inner_size"),
        call("plugin:window|outer_position"),
        call("kelvo_gate_open"),
        call("kelvo_gate_open"),
        call("kelvo_gate_show"),
        call("kelvo_gate_show"),
        call("kelvo_app_ready"),
        call("plugin:window|is_visible"),
        call("plugin:window|is_focused"),
        call("plugin:window|inner_size"),
        call("plugin:window|outer_position"),
    };
    const std::string idle = counted_page(e2e::app_host, "gate-child", json::array());
    auto run =
        e2e::start_shell(*platform, {counted_page(e2e::app_host, "gate", calls, "go=gate-go")},
                         {{"KELVO_TEST_WINDOWS", "kelvo-battle-1 " + idle}}, KELVO_TEST_SHELL);
    ASSERT_EQ(e2e::reports(*platform, "gate").size(), 1u)
        << e2e::bridge::what_happened(*platform, run);

    // The user turns to the other window of the shell.
    const pid_t pid = run.process().pid();
    const std::string main = e2e::x_window(pid, "Banking & Accounting");
    const std::string child = e2e::x_window(pid, "kelvo-battle-1");
    ASSERT_FALSE(main.empty() || child.empty())
        << e2e::x_tool("xdotool", {"search", "--pid", std::to_string(pid)});
    e2e::x_tool("xdotool", {"windowactivate", "--sync", child});
    ASSERT_NE(e2e::x_tool("xdotool", {"getactivewindow"}), main);
    platform->server().results().add("gate-go", "{}");

    auto posts = e2e::reports(*platform, "gate", 2);
    ASSERT_EQ(posts.size(), 2u) << e2e::bridge::what_happened(*platform, run);
    const json& out = posts[1]["outcomes"];
    ASSERT_EQ(out.size(), calls.size()) << posts[1].dump();
    std::vector<std::string> texts;
    for (const auto& o : out) {
        texts.push_back(outcome_text(o));
        EXPECT_EQ(o["replies"], 1) << o.dump();
    }
    EXPECT_EQ(texts[0], "ok true");  // visible before
    EXPECT_EQ(texts[1], "ok false"); // and not focused
    for (std::size_t i = 4; i <= 8; ++i)
        EXPECT_EQ(texts[i], "ok null") << out[i].dump();
    EXPECT_EQ(texts[9], "ok true");   // still visible
    EXPECT_EQ(texts[10], "ok false"); // still not focused
    EXPECT_EQ(texts[11], texts[2]);   // same size
    EXPECT_EQ(texts[12], texts[3]);   // same place
    EXPECT_NE(e2e::x_tool("xdotool", {"getactivewindow"}), main);
}

} // namespace
