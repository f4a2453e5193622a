// The sign-out watcher: a sign-out anywhere (another app's command, the command line) makes a
// running app clear its website data and show its start address signed out; markers that are not
// newer, and this app's own sign-out here, do nothing. Waits for "nothing happens" span a few of
// the watcher's 1.5 s ticks.
#include <gtest/gtest.h>

#include <thread>

#include "signin/diagnostic.h"
#include "signin_support.h"

namespace {

using namespace e2e::signin;
using namespace std::chrono_literals;

const std::string elsewhere{kelvo::signin::msg_signed_out_elsewhere};
constexpr auto a_few_ticks = 3500ms;

// The stand-in panel, opened signed in through the hand-off.
harness::ShellRun signed_in_panel(Desk& d, std::size_t panels_before, harness::Environment env = {},
                                  std::string exe = {}) {
    auto run = e2e::start_shell(*d.platform, {}, d.env(std::move(env)), std::move(exe));
    auto panels = e2e::reports(*d.platform, "signin-panel", panels_before + 1);
    EXPECT_EQ(panels.size(), panels_before + 1) << what_happened(d, run);
    if (panels.size() == panels_before + 1) {
        EXPECT_TRUE(panels.back()["signed_in"].get<bool>());
    }
    return run;
}

void write_marker(const Desk& d, const std::string& text) {
    std::filesystem::create_directories(d.dir);
    std::ofstream(d.dir / "signed-out-at") << text;
}

// The panel was loaded again and shows no session: its cookies are gone.
void expect_reloaded_signed_out(Desk& d, std::size_t panels) {
    auto posts = e2e::reports(*d.platform, "signin-panel", panels);
    ASSERT_EQ(posts.size(), panels);
    EXPECT_EQ(posts.back()["href"], e2e::panel_url);
    EXPECT_FALSE(posts.back()["signed_in"].get<bool>());
}

TEST(SigninWatch, AnotherAppsSignOutClearsThisOneAndStaleMarkersDoNothing) {
    Desk d = desk();
    store_live_record(d, "user-1");
    auto b = signed_in_panel(d, 0);
    auto a = e2e::start_shell(
        *d.platform, {steps_page("a", json::array({go("a-go"), call("kelvo_signin_forget")}))},
        d.env());
    ASSERT_EQ(e2e::reports(*d.platform, "a-waiting").size(), 1u) << what_happened(d, a);

    // B remembered no marker (0): an equal one, then none at all, change nothing.
    write_marker(d, "0\n");
    std::this_thread::sleep_for(a_few_ticks);
    std::filesystem::remove(d.dir / "signed-out-at");
    std::this_thread::sleep_for(a_few_ticks);
    EXPECT_EQ(signin_lines(b), std::vector<std::string>{handoff_line});
    EXPECT_EQ(d.platform->server().results().get("signin-panel").size(), 1u);

    let_go(d, "a-go");
    EXPECT_EQ(wait_for_lines(b, 2), (std::vector<std::string>{handoff_line, elsewhere}));
    expect_reloaded_signed_out(d, 2);
    // A's own plain sign-out is a sign-out like any other to A's watcher.
    EXPECT_EQ(wait_for_lines(a, 3),
              (std::vector<std::string>{handoff_line, "forget: record removed", elsewhere}));
    EXPECT_EQ(e2e::reports(*d.platform, "a-reloads").size(), 1u);
}

TEST(SigninWatch, ASignOutFromTheCommandLineClearsARunningApp) {
    Desk d = desk();
    store_live_record(d, "user-1");
    auto b = signed_in_panel(d, 0);
    auto cli = harness::ShellRun::start(
        *d.platform, {.args = {"--kelvo-signout"}, .env = d.env(), .unset_env = {"DISPLAY"}});
    ASSERT_TRUE(cli) << cli.error();
    ASSERT_TRUE(cli->wait(30s));
    EXPECT_EQ(cli->stdout_text(), "shared sign-in: signed out (record removed)\n");
    EXPECT_EQ(wait_for_lines(b, 2), (std::vector<std::string>{handoff_line, elsewhere}));
    expect_reloaded_signed_out(d, 2);
}

// Turning to another window does nothing; coming back to the main window looks at the marker.
TEST(SigninWatch, GainingTheFocusLooksAtTheMarker) {
    Desk d = desk();
    store_live_record(d, "user-1");
    const std::string idle = e2e::fixture_url(e2e::app_host, "calls.html", "key=idle&calls=[]");
    auto b =
        signed_in_panel(d, 0, {{"KELVO_TEST_WINDOWS", "kelvo-battle-1 " + idle}}, KELVO_TEST_SHELL);
    ASSERT_EQ(e2e::reports(*d.platform, "idle").size(), 1u);
    const pid_t pid = b.process().pid();
    const std::string main = e2e::x_window(pid, "Banking & Accounting");
    const std::string child = e2e::x_window(pid, "kelvo-battle-1");
    ASSERT_FALSE(main.empty() || child.empty());
    e2e::x_tool("xdotool", {"windowactivate", "--sync", child});
    std::this_thread::sleep_for(a_few_ticks);
    EXPECT_EQ(signin_lines(b), std::vector<std::string>{handoff_line});

    write_marker(d, std::to_string(4'000'000'000'000LL) + "\n");
    e2e::x_tool("xdotool", {"windowactivate", "--sync", main});
    auto lines = wait_for_lines(b, 2);
    ASSERT_GE(lines.size(), 2u);
    // The watcher thread may have seen the same marker in the same moment (both then act).
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], elsewhere);
    expect_reloaded_signed_out(d, 2);
}

TEST(SigninWatch, ThisAppsOwnSignOutHereIsNotActedOnAgain) {
    Desk d = desk();
    store_live_record(d, "user-1");
    auto c = e2e::start_shell(
        *d.platform, {steps_page("c", json::array({go("c-go"), call("kelvo_signin_forget_here")}))},
        d.env());
    ASSERT_EQ(e2e::reports(*d.platform, "c-waiting").size(), 1u) << what_happened(d, c);
    let_go(d, "c-go");
    expect_reloaded_signed_out(d, 1);
    std::this_thread::sleep_for(a_few_ticks);
    EXPECT_EQ(signin_lines(c),
              (std::vector<std::string>{handoff_line, "forget: record removed",
                                        "forget: this app clears its cookies now"}));
    EXPECT_EQ(d.platform->server().results().get("signin-panel").size(), 1u);
}

TEST(SigninWatch, SwitchedOffNothingWatches) {
    Desk d = desk();
    auto b = e2e::start_shell(*d.platform, {}, d.env({{"KELVO_SHARED_SIGNIN", "0"}}));
    ASSERT_EQ(e2e::reports(*d.platform, "signin-panel").size(), 1u) << what_happened(d, b);
    write_marker(d, std::to_string(4'000'000'000'000LL) + "\n");
    std::this_thread::sleep_for(a_few_ticks);
    EXPECT_EQ(signin_lines(b), std::vector<std::string>{"start: off"});
    EXPECT_EQ(d.platform->server().results().get("signin-panel").size(), 1u);
}

} // namespace
