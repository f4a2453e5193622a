// The framework's own commands that the grants let the panel call: the queries answer with the
// real application, window, web view and paths, an event goes round through the shell, and the
// groups this shell has no use for say so. One panel page runs them all.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include "grants_support.h"

namespace {

using namespace grants_e2e;
using namespace std::chrono_literals;

// Each step under a name of its own, since some commands are asked twice.
const std::vector<std::pair<std::string, json>>& named_steps() {
    static const std::vector<std::pair<std::string, json>> steps = {
        {"name", call("plugin:app|name")},
        {"version", call("plugin:app|version")},
        {"identifier", call("plugin:app|identifier")},
        {"framework_version", call("plugin:app|framework_version")},
        {"multiple_windows", call("plugin:app|supports_multiple_windows")},
        {"roundtrip", {{"roundtrip", "e2e-ping"}, {"payload", {{"n", 1}, {"text", "سلام"}}}}},
        {"join", call("plugin:path|join", {{"paths", {"/usr", "lib", "../share", "doc"}}})},
        {"normalize", call("plugin:path|normalize", {{"path", "/a/./b/../c/"}})},
        {"basename", call("plugin:path|basename", {{"path", "/tmp/report.txt"}, {"ext", ".txt"}})},
        {"dirname", call("plugin:path|dirname", {{"path", "/tmp/report.txt"}})},
        {"extname", call("plugin:path|extname", {{"path", "/tmp/report.txt"}})},
        {"is_absolute", call("plugin:path|is_absolute", {{"path", "relative/dir"}})},
        {"home", call("plugin:path|resolve_directory", {{"directory", "Home"}})},
        {"data", call("plugin:path|resolve_directory", {{"directory", "Data"}, {"path", "x/y"}})},
        {"title", call("plugin:window|title")},
        {"other_title", call("plugin:window|title", {{"label", "private-second"}})},
        {"is_maximized", call("plugin:window|is_maximized")},
        {"inner_size", call("plugin:window|inner_size")},
        {"scale_factor", call("plugin:window|scale_factor")},
        {"is_visible", call("plugin:window|is_visible")},
        {"windows", call("plugin:window|get_all_windows")},
        {"monitor", call("plugin:window|current_monitor")},
        {"webviews", call("plugin:webview|get_all_webviews")},
        {"webview_size", call("plugin:webview|webview_size")},
        {"image", call("plugin:image|new")},
        {"menu", call("plugin:menu|new")},
        {"tray", call("plugin:tray|new")},
        {"resources", call("plugin:resources|close")},
    };
    return steps;
}

class FrameworkCommands : public testing::Test {
protected:
    void SetUp() override {
        json steps = json::array();
        for (const auto& [name, step] : named_steps())
            steps.push_back(step);
        platform_ = e2e::platform();
        ASSERT_TRUE(platform_);
        platform_->server().serve_fixture("/app/banking", "e2e/grants/steps.html");
        std::string start =
            e2e::panel_url + "&key=framework#steps=" + e2e::percent_encode(steps.dump());
        run_.emplace(start_test_shell(
            *platform_, {start},
            {{"LANG", "C"},
             {"LC_ALL", "C"},
             {"KELVO_TEST_WINDOWS",
              test_windows({{"private-second", steps_page(e2e::app_host, "second", {})}})}}));
        auto posts = e2e::reports(*platform_, "framework");
        ASSERT_EQ(posts.size(), 1u) << run_->stderr_text();
        ASSERT_EQ(posts[0]["outcomes"].size(), steps.size()) << posts[0].dump();
        for (std::size_t i = 0; i < steps.size(); ++i)
            outcomes_[named_steps()[i].first] = posts[0]["outcomes"][i];
    }

    // The value of a step, which must have succeeded.
    json value(const std::string& name) {
        const json& o = outcomes_[name];
        EXPECT_EQ(o["ok"], true) << name << ": " << o.dump();
        return o.value("value", json());
    }
    std::string error(const std::string& name) { return outcomes_[name].value("error", ""); }

    std::unique_ptr<harness::TestPlatform> platform_;
    std::optional<harness::ShellRun> run_;
    std::map<std::string, json> outcomes_;
};

TEST_F(FrameworkCommands, AnswerForReal) {
    // The application.
    EXPECT_EQ(value("name"), "Kelvo-banking");
    EXPECT_EQ(value("version"), "1.0.0");
    EXPECT_EQ(value("identifier"), "io.kelvo.desktop.banking");
    ASSERT_TRUE(value("framework_version").is_string());
    EXPECT_FALSE(value("framework_version").get<std::string>().empty());
    EXPECT_EQ(value("multiple_windows"), true);

    // An event the page emits comes back to its own listener, payload intact.
    EXPECT_EQ(value("roundtrip"), (json{{"n", 1}, {"text", "سلام"}}));

    // Paths: arithmetic, and the directories of this run's home.
    EXPECT_EQ(value("join"), "/usr/share/doc");
    EXPECT_EQ(value("normalize"), "/a/c");
    EXPECT_EQ(value("basename"), "report");
    EXPECT_EQ(value("dirname"), "/tmp");
    EXPECT_EQ(value("extname"), "txt");
    EXPECT_EQ(value("is_absolute"), false);
    EXPECT_EQ(value("home"), run_->home().string());
    EXPECT_EQ(value("data"), run_->data_home().string() + "/x/y");

    // The window: its title, the other window's by label, and its state on this screen.
    EXPECT_EQ(value("title"), "Banking & Accounting");
    EXPECT_EQ(value("other_title"), "private-second");
    EXPECT_EQ(value("is_maximized"), true); // the main window starts maximized
    EXPECT_EQ(value("scale_factor"), 1);
    EXPECT_EQ(value("is_visible"), true);
    json windows = value("windows");
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (json{"main", "private-second"}));
    const json monitor = value("monitor");
    EXPECT_EQ(monitor["size"], (json{{"width", 1920}, {"height", 1080}})) << monitor.dump();
    EXPECT_EQ(monitor["scaleFactor"], 1);
    // Maximized: the page's area is most of the screen, never more.
    const json inner = value("inner_size");
    EXPECT_GT(inner["width"].get<int>(), 1920 / 2) << inner.dump();
    EXPECT_LE(inner["width"].get<int>(), 1920);
    EXPECT_GT(inner["height"].get<int>(), 1080 / 2) << inner.dump();
    EXPECT_LE(inner["height"].get<int>(), 1080);

    // Web views: one per window, the caller's the size of its window's inside.
    json webviews = value("webviews");
    std::sort(webviews.begin(), webviews.end());
    EXPECT_EQ(webviews, (json{{{"label", "main"}, {"windowLabel", "main"}},
                              {{"label", "private-second"}, {"windowLabel", "private-second"}}}));
    EXPECT_EQ(value("webview_size"), inner);

    // Groups this shell has no use for.
    for (const std::string name : {"image", "menu", "tray", "resources"})
        EXPECT_EQ(error(name),
                  "Command " + outcomes_[name]["cmd"].get<std::string>() + " not supported");
}

} // namespace
