// The framework's window hooks as the coming commands use them: a hook runs each time a window
// gains the focus, and clearing the website data removes cookies and stored items for good.
#include <gtest/gtest.h>

#include <csignal>

#include "bridge_support.h"
#include "e2e_support.h"
#include "start_support.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// With --sync xdotool returns only after the window has become active, so the next call starts
// from a settled focus.
void activate(const std::string& window) {
    e2e::x_tool("xdotool", {"windowactivate", "--sync", window});
}

TEST(WindowHooks, FocusHookRunsEachTimeTheWindowGainsTheFocus) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string other = e2e::calls_page(e2e::app_host, "other", json::array());
    auto run = e2e::start_shell(
        *platform, {e2e::calls_page(e2e::app_host, "main", json::array())},
        {{"KELVO_TEST_HOOKS", "1"}, {"KELVO_TEST_WINDOWS", "other " + other}}, KELVO_TEST_SHELL);
    ASSERT_EQ(e2e::reports(*platform, "other").size(), 1u) << run.stderr_text();
    const pid_t pid = run.process().pid();
    const std::string main = e2e::x_window(pid, e2e::start::english_title);
    const std::string second = e2e::x_window(pid, "other");
    ASSERT_FALSE(main.empty());
    ASSERT_FALSE(second.empty());

    // The order second, main, second matters: a window that already holds the focus cannot gain
    // it, so main has to take it away in between.
    activate(second);
    EXPECT_TRUE(run.process().wait_for_stderr("test-shell: other gained focus", 20s))
        << run.stderr_text();
    activate(main);
    activate(second);
    // The second gain of the same window is reported again.
    auto twice = [&] {
        // Standard error is read afresh on each call because it grows while the test polls.
        // Searching on from first + 1 keeps one line from being counted as both gains.
        const std::string err = run.stderr_text();
        const std::string line = "test-shell: other gained focus";
        auto first = err.find(line);
        return first != std::string::npos && err.find(line, first + 1) != std::string::npos;
    };
    // Polls at most 100 times 100 ms, ten seconds in all. A plain wait for the text would be met
    // at once by the first gain.
    for (int i = 0; i < 100 && !twice(); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(twice()) << run.stderr_text();
    EXPECT_NE(run.stderr_text().find("test-shell: main gained focus"), std::string::npos)
        << run.stderr_text();
}

TEST(WindowHooks, ClearingWebsiteDataRemovesCookiesAndStorage) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string page = e2e::fixture_url(e2e::app_host, "website_data.html", "key=data&go=go");
    auto run = e2e::start_shell(*platform, {page}, {{"KELVO_TEST_HOOKS", "1"}}, KELVO_TEST_SHELL);
    auto posts = e2e::reports(*platform, "data");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    // Shows that the cookie and the item existed before the clearing; without this the empty
    // values below would prove nothing.
    EXPECT_EQ(posts[0], (json{{"phase", "stored"}, {"cookie", "kept=1"}, {"item", "1"}}));
    ASSERT_EQ(e2e::reports(*platform, "data-waiting").size(), 1u);

    run.process().send_signal(SIGUSR2);
    ASSERT_TRUE(run.process().wait_for_stderr("test-shell: website data cleared", 20s))
        << run.stderr_text();
    // Added only after the clearing was reported, so whatever waits for this result cannot run
    // ahead of it.
    platform->server().results().add("go", "{}");

    posts = e2e::reports(*platform, "data", 2);
    ASSERT_EQ(posts.size(), 2u) << run.stderr_text();
    EXPECT_EQ(posts[1], (json{{"phase", "again"}, {"cookie", ""}, {"item", nullptr}}));
    // Nor did the page's new load carry the cookie to the server.
    bool loaded_again = false;
    // Looks only at the page's own load, whose path ends in .html. The flag fails the test when no
    // such request came, as the cookie check would then never have run.
    for (const auto& r : platform->server().requests().all())
        if (r.target.find("phase=again") != std::string::npos && r.path.ends_with(".html")) {
            loaded_again = true;
            EXPECT_EQ(r.header("Cookie"), "") << r.target;
        }
    EXPECT_TRUE(loaded_again);
}

} // namespace
