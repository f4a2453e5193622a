// A window that closes while its calls are still in flight takes nothing down with it: the shell
// keeps running and every other window's calls are still answered, each once.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "bridge_support.h"
#include "e2e_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::bridge::call;
using e2e::bridge::counted_page;
using nlohmann::json;

TEST(WindowClose, CallsInFlightWhenTheWindowClosesDoNotHarmTheShell) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const json after = {call("kelvo_app_ready"), call("kelvo_window_ctl", {{"op", "no-such-op"}}),
                        call("plugin:window|title")};
    const std::string flooding =
        e2e::fixture_url(e2e::app_host, "bridge/calls_until_closed.html", "key=flood");
    auto run =
        e2e::start_shell(*platform, {counted_page(e2e::app_host, "after", after, "go=after-go")},
                         {{"KELVO_TEST_WINDOWS", "private-1 " + flooding}}, KELVO_TEST_SHELL);
    ASSERT_EQ(e2e::reports(*platform, "flood").size(), 1u) << run.stderr_text();

    const pid_t pid = run.process().pid();
    const std::string child = e2e::x_window(pid, "private-1");
    ASSERT_FALSE(child.empty());
    // The window manager's close, as a user's click on the close button sends it.
    e2e::x_tool("xdotool",
                {"windowactivate", "--sync", child, "key", "--clearmodifiers", "alt+F4"});
    auto still_open = [&] {
        std::istringstream ids(e2e::x_tool("xdotool", {"search", "--pid", std::to_string(pid)}));
        for (std::string id; std::getline(ids, id);)
            if (id == child)
                return true;
        return false;
    };
    for (int i = 0; i < 50 && still_open(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(still_open()) << "the window did not close";
    std::this_thread::sleep_for(500ms);

    platform->server().results().add("after-go", "{}");
    // The first post says the page is waiting for the go-ahead; the second holds the outcomes.
    auto posts = e2e::reports(*platform, "after", 2);
    ASSERT_EQ(posts.size(), 2u) << run.stderr_text();
    const auto& out = posts[1]["outcomes"];
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]["value"], nullptr);
    EXPECT_EQ(out[1]["error"], "kelvo_window_ctl: unknown op");
    EXPECT_EQ(out[2]["value"], "Banking & Accounting");
    for (const auto& o : out)
        EXPECT_EQ(o["replies"], 1);
    EXPECT_FALSE(run.wait(0ms)) << "the shell ended: " << run.stderr_text();
}

} // namespace
