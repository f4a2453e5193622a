// The shell starts on the stand-in and the panel page sees what the shell gave it.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

TEST(ShellStart, NoArgumentLoadsThePanelAddress) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    // The empty list gives the shell no address, so it has to open its own start address. The
    // locale arrives through LANG, and of "fa_IR.UTF-8" the page should see just "fa".
    auto run = e2e::start_shell(*platform, {}, {{"LANG", "fa_IR.UTF-8"}});
    auto posts = e2e::reports(*platform, "panel");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    EXPECT_EQ(posts[0]["panel_url"], e2e::panel_url);
    EXPECT_EQ(posts[0]["href"], e2e::panel_url);
    EXPECT_EQ(posts[0]["boot_lang"], "fa");
    EXPECT_EQ(posts[0]["has_api"], true);
}

TEST(ShellStart, PageCommandsAnswerThroughTheBridge) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    nlohmann::json calls = {{{"cmd", "kelvo_app_ready"}, {"args", nlohmann::json::object()}},
                            {{"cmd", "rilo_devtools"}, {"args", nlohmann::json::object()}}};
    auto run = e2e::start_shell(*platform, {e2e::calls_page(e2e::app_host, "k", calls)});
    auto posts = e2e::reports(*platform, "k");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    // Outcomes stand in the order of the calls. A command with nothing to return still answers ok
    // with a null value, and an unknown name has to come back as an error that repeats the name.
    auto& out = posts[0]["outcomes"];
    EXPECT_EQ(out[0],
              (nlohmann::json{{"cmd", "kelvo_app_ready"}, {"ok", true}, {"value", nullptr}}));
    EXPECT_EQ(out[1]["error"], "Command rilo_devtools not found");
}

} // namespace
