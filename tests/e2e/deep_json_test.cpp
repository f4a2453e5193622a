// A page cannot take the shell down with deeply nested arguments.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

using namespace std::chrono_literals;

TEST(DeepJson, NestingIsBoundedAndTheShellKeepsAnswering) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    auto run = e2e::start_shell(
        *platform, {"https://" + e2e::app_host + "/fixtures/e2e/bridge/deep.html?key=deep"});
    auto posts = e2e::reports(*platform, "deep", 1, 60s);
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    const auto& seen = posts[0];
    // 100 levels decode and reach the command; its `lang` is then of the wrong type.
    EXPECT_EQ(seen["shallow"]["ok"], false);
    EXPECT_NE(std::string(seen["shallow"]["error"]).find("invalid args `lang`"), std::string::npos);
    EXPECT_EQ(seen["deep"], (nlohmann::json{{"ok", false}, {"error", "malformed command call"}}));
    // The forwarder may already refuse the text it cannot read; either way nothing runs.
    if (seen["huge"].is_object()) {
        EXPECT_EQ(seen["huge"]["error"], "malformed command call");
    }
    EXPECT_EQ(seen["after"], nullptr);
    EXPECT_FALSE(run.wait(0ms)) << "the shell ended: " << run.stderr_text();
}

} // namespace
