// The page changes its own window: size, frame, maximize, full screen, raise and close, seen
// through GTK (the framework's window queries) and through X (the window manager's view).
#include <gtest/gtest.h>

#include <sstream>

#include "driver_support.h"
#include "start_support.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string unknown_op = "kelvo_window_ctl: unknown op";

// {width, height, x, y} of an X window, as xdotool reports its geometry.
json x_geometry(const std::string& window) {
    std::istringstream out(e2e::x_tool("xdotool", {"getwindowgeometry", "--shell", window}));
    json g;
    for (std::string line; std::getline(out, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        if (name == "WIDTH" || name == "HEIGHT" || name == "X" || name == "Y")
            g[name == "WIDTH"    ? "width"
              : name == "HEIGHT" ? "height"
              : name == "X"      ? "x"
                                 : "y"] = std::stoi(line.substr(eq + 1));
    }
    return g;
}

struct WindowCtl : ::testing::Test {
    void SetUp() override {
        platform = e2e::platform();
        ASSERT_TRUE(platform);
        page.emplace(*platform, "ctl");
        auto started = e2e::start::run_shell(*platform, {page->url()});
        ASSERT_TRUE(started) << started.error();
        run.emplace(std::move(*started));
        ASSERT_TRUE(page->ready()) << run->stderr_text();
        xwin = e2e::start::visible_window_of(run->process().pid());
        ASSERT_FALSE(xwin.empty());
    }
    json ctl(json args) { return page->call("kelvo_window_ctl", std::move(args)); }
    json query(const std::string& name) {
        auto r = page->call("plugin:window|" + name);
        return r.value("ok", false) ? r["value"] : json("error: " + r.dump());
    }
    // Waits until the window's inner size as GTK sees it settles at `want`, for at most 5 s.
    json settled_size(const json& want) {
        json seen;
        for (int i = 0; i < 50; ++i) {
            seen = query("inner_size");
            if (seen == want)
                break;
            std::this_thread::sleep_for(100ms);
        }
        return seen;
    }
    template <class F> bool eventually(F&& f) {
        for (int i = 0; i < 50; ++i) {
            if (f())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::unique_ptr<harness::TestPlatform> platform;
    std::optional<e2e::Driver> page;
    std::optional<harness::ShellRun> run;
    std::string xwin;
};

TEST_F(WindowCtl, SizeLeavesFullScreenAndMaximizedThenSizesWithinBoundsAndCentres) {
    // The main window opens maximized; full screen on top of that.
    EXPECT_EQ(ctl({{"op", "fullscreen"}})["ok"], true);
    EXPECT_TRUE(eventually([&] { return query("is_fullscreen") == true; }));

    auto r = ctl({{"op", "size"}});
    EXPECT_EQ(r, (json{{"step", r["step"]}, {"ok", true}, {"value", nullptr}}));
    const json w1280 = {{"width", 1280}, {"height", 800}};
    EXPECT_EQ(settled_size(w1280), w1280);
    EXPECT_EQ(query("is_fullscreen"), false);
    EXPECT_EQ(query("is_maximized"), false);
    json g = x_geometry(xwin);
    EXPECT_EQ(g["width"], 1280) << g.dump();
    EXPECT_EQ(g["height"], 800) << g.dump();
    // Centred on the 1920x1080 screen, give or take the frame and any panel.
    EXPECT_NEAR(g["x"].get<int>(), (1920 - 1280) / 2, 40) << g.dump();
    EXPECT_NEAR(g["y"].get<int>(), (1080 - 800) / 2, 40) << g.dump();

    // Bounds: the lower one lifts the width, the upper one caps the height. The command asks
    // for 320, but the main window's own minimum of 480 still holds.
    ctl({{"op", "size"}, {"width", 100}, {"height", 100000}});
    const json capped = {{"width", 480}, {"height", 4320}};
    EXPECT_EQ(settled_size(capped), capped);
    EXPECT_EQ(x_geometry(xwin)["height"], 4320);

    // A null width is no width: the default again.
    ctl({{"op", "size"}, {"width", nullptr}, {"height", 600}});
    const json w600 = {{"width", 1280}, {"height", 600}};
    EXPECT_EQ(settled_size(w600), w600);

    // A width of the wrong type fails before anything is done, whatever the operation.
    r = ctl({{"op", "size"}, {"width", "900"}});
    EXPECT_EQ(r["ok"], false);
    EXPECT_NE(r["error"].get<std::string>().find("invalid args `width` for command "
                                                 "`kelvo_window_ctl`"),
              std::string::npos)
        << r.dump();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(query("inner_size"), w600);
}

TEST_F(WindowCtl, FrameMaximizeFrontAndUnknownOps) {
    for (const char* op : {"Size", "", "close ", "FULLSCREEN"}) {
        auto r = ctl({{"op", op}});
        EXPECT_EQ(r["error"], unknown_op) << op;
    }
    EXPECT_EQ(ctl({{"width", 5}})["ok"], false); // op is required

    EXPECT_EQ(ctl({{"op", "frameless"}})["ok"], true);
    EXPECT_EQ(query("is_decorated"), false);
    EXPECT_EQ(ctl({{"op", "framed"}})["ok"], true);
    EXPECT_EQ(query("is_decorated"), true);

    ctl({{"op", "size"}});
    EXPECT_TRUE(eventually([&] { return query("is_maximized") == false; }));
    EXPECT_EQ(ctl({{"op", "maximize"}})["ok"], true);
    EXPECT_TRUE(eventually([&] { return query("is_maximized") == true; }));

    // Minimised behind the user's back, then brought to the front by the page.
    e2e::x_tool("xdotool", {"windowminimize", xwin});
    EXPECT_TRUE(eventually([&] { return query("is_minimized") == true; }));
    EXPECT_EQ(ctl({{"op", "front"}})["ok"], true);
    EXPECT_TRUE(eventually([&] { return query("is_minimized") == false; }));
    EXPECT_TRUE(eventually([&] { return query("is_focused") == true; }));
}

TEST_F(WindowCtl, CloseDecodesEveryArgumentThenClosesTheCallersOwnWindow) {
    // An extra window closes itself; the main window stays.
    e2e::Driver child(*platform, "ctl-child");
    auto opened =
        page->call("kelvo_open_window",
                   {{"url", child.url()}, {"label", "private-c"}, {"title", "private-c"}});
    ASSERT_EQ(opened["ok"], true) << opened.dump();
    ASSERT_TRUE(child.ready()) << run->stderr_text();
    // An extra window has no minimum of its own: the command's lower bound is what holds.
    EXPECT_EQ(
        child.call("kelvo_window_ctl", {{"op", "size"}, {"width", 100}, {"height", 100}})["ok"],
        true);
    const json smallest = {{"width", 320}, {"height", 240}};
    EXPECT_TRUE(
        eventually([&] { return child.call("plugin:window|inner_size")["value"] == smallest; }));
    auto bad = child.call("kelvo_window_ctl", {{"op", "close"}, {"height", "x"}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_FALSE(e2e::x_window(run->process().pid(), "private-c").empty());

    platform->server().results().add(
        "ctl-child-do",
        json{{"cmd", "kelvo_window_ctl"}, {"args", {{"op", "close"}, {"width", 5}}}}.dump());
    EXPECT_TRUE(eventually([&] {
        auto all = page->call("plugin:window|get_all_windows");
        return all["ok"] == true && all["value"] == json::array({"main"});
    }));
    EXPECT_EQ(query("is_visible"), true);
}

} // namespace
