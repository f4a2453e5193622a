// The shared sign-in as a user meets it: one app's panel signs in and shares it, an app started
// afterwards opens signed in, and signing out there ends it everywhere and clears that app.
// Real shells, a real keyring on a bus of the test's own, the stand-in's real sign-in exchange.
#include <gtest/gtest.h>

#include "signin_support.h"

namespace {

using namespace e2e::signin;

TEST(SigninStory, SharedByOneAppOpenedSignedInByTheNextAndSignedOutThere) {
    Desk d = desk();

    // App A: the panel signs in as user-1 and shares its sign-in.
    const std::string a_page =
        steps_page("a",
                   json::array({call("kelvo_signin_mint", {{"access", "$access"}}),
                                call("kelvo_signin_state")}),
                   "user-1");
    {
        auto a = e2e::start_shell(*d.platform, {a_page}, d.env());
        auto posts = e2e::reports(*d.platform, "a", 3);
        ASSERT_EQ(posts.size(), 3u) << what_happened(d, a);
        EXPECT_TRUE(posts[0]["signed_in"].get<bool>());
        EXPECT_EQ(outcome_text(posts[1]), "ok true");
        EXPECT_EQ(outcome_text(posts[2]), R"(ok {"signed_in":true})");
        EXPECT_EQ(signin_lines(a), (std::vector<std::string>{"start: own sign-in (no-record)",
                                                             "mint: shared record written"}));
        a.stop();
    }
    auto minted = stored_record();
    ASSERT_TRUE(minted);
    EXPECT_EQ(minted->user_id, "user-1");
    EXPECT_TRUE(d.service().refresh_token_live(minted->refresh_token));

    // App B, started afterwards, opens its page signed in through the hand-off.
    const std::string b_page = steps_page("b", json::array({call("kelvo_signin_state"), go("b-go"),
                                                            call("kelvo_signin_forget_here")}));
    auto b = e2e::start_shell(*d.platform, {b_page}, d.env());
    auto posts = e2e::reports(*d.platform, "b", 2);
    ASSERT_EQ(posts.size(), 2u) << what_happened(d, b);
    EXPECT_TRUE(posts[0]["signed_in"].get<bool>()) << posts[0];
    EXPECT_EQ(posts[0]["user"], "user-1");
    EXPECT_EQ(posts[0]["href"], b_page) << "the hand-off continues at the start address";
    EXPECT_EQ(posts[0]["panel_url"], b_page) << "the page still learns its start address";
    EXPECT_EQ(outcome_text(posts[1]), R"(ok {"signed_in":true})");
    EXPECT_EQ(signin_lines(b), std::vector<std::string>{handoff_line});

    auto handoffs = d.platform->server().requests().for_path("/api/sso/session");
    ASSERT_EQ(handoffs.size(), 1u);
    const std::string next = b_page.substr(b_page.find("/fixtures/"));
    EXPECT_NE(handoffs[0].target.find("&next=" + e2e::percent_encode(next)), std::string::npos);

    auto rotated = stored_record();
    ASSERT_TRUE(rotated);
    EXPECT_FALSE(rotated->refresh_token == minted->refresh_token) << "not rotated";
    EXPECT_FALSE(d.service().refresh_token_live(minted->refresh_token));
    EXPECT_TRUE(d.service().refresh_token_live(rotated->refresh_token));

    // Signing out in B: everywhere, and B itself shows the built-in panel address signed out.
    const long long before = marker(d);
    let_go(d, "b-go");
    auto panel = e2e::reports(*d.platform, "signin-panel");
    ASSERT_EQ(panel.size(), 1u) << what_happened(d, b);
    EXPECT_EQ(panel[0]["href"], e2e::panel_url);
    EXPECT_FALSE(panel[0]["signed_in"].get<bool>()) << "B's cookies are cleared";
    EXPECT_FALSE(stored_record());
    EXPECT_GT(marker(d), before);
    EXPECT_FALSE(d.service().refresh_token_live(rotated->refresh_token));
    EXPECT_EQ(signin_lines(b),
              (std::vector<std::string>{handoff_line, "forget: record removed",
                                        "forget: this app clears its cookies now"}));

    // Nothing secret in what either shell wrote.
    for (const std::string& secret : {minted->refresh_token, rotated->refresh_token})
        EXPECT_EQ(b.stderr_text().find(secret), std::string::npos);
    for (const auto& h : handoffs) {
        const std::string ticket = h.target.substr(h.target.find("ticket=") + 7, 32);
        EXPECT_EQ(b.stderr_text().find(ticket), std::string::npos);
    }
}

} // namespace
