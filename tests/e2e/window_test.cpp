// The main window as the window manager sees it: opened maximized, restored to its own size, and
// never smaller than its minimum.
#include <gtest/gtest.h>

#include "start_support.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

json size(int width, int height) {
    return json{{"width", width}, {"height", height}};
}

TEST(MainWindow, OpensMaximizedRestoresTo1280x800AndStaysAbove480x360) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    platform->server().serve_fixture("/app/banking", "e2e/start/window.html");
    auto run = e2e::start::run_shell(*platform, {}, {{"LANG", "en_US.UTF-8"}});
    ASSERT_TRUE(run) << run.error();
    const std::string window = e2e::start::visible_window_of(run->process().pid());
    ASSERT_FALSE(window.empty()) << run->stderr_text();

    auto phases = e2e::reports(*platform, "window", 1);
    ASSERT_EQ(phases.size(), 1u) << run->stderr_text();
    const json& opened = phases[0];
    EXPECT_EQ(opened["phase"], "opened");
    EXPECT_EQ(opened["title"], e2e::start::english_title);
    EXPECT_EQ(opened["maximized"], true);
    // Maximized on the 1920x1080 screen: wider and higher than the restored size.
    EXPECT_GT(opened["size"]["width"].get<int>(), 1280) << opened.dump();
    EXPECT_GT(opened["size"]["height"].get<int>(), 800) << opened.dump();
    const std::string state = e2e::start::xprop(window, "_NET_WM_STATE");
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
    platform->server().results().add("window-go", "1");

    phases = e2e::reports(*platform, "window", 2);
    ASSERT_EQ(phases.size(), 2u) << run->stderr_text();
    const json& restored = phases[1];
    EXPECT_EQ(restored["phase"], "restored");
    EXPECT_EQ(restored["maximized"], false);
    EXPECT_EQ(restored["size"], size(1280, 800));

    // The minimum the window asks of the window manager, then an attempt to go below it.
    const std::string hints = e2e::start::xprop(window, "WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("program specified minimum size: 480 by 360"), std::string::npos) << hints;
    e2e::tool_output("xdotool", {"windowsize", window, "100", "100"});
    platform->server().results().add("window-go", "1");
    phases = e2e::reports(*platform, "window", 3);
    ASSERT_EQ(phases.size(), 3u) << run->stderr_text();
    EXPECT_EQ(phases[2]["phase"], "shrunk");
    EXPECT_EQ(phases[2]["size"], size(480, 360));
}

} // namespace
