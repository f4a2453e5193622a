// Who may use the sign-in commands, and what they do with sharing switched off or with no
// keyring on the desktop's bus.
#include <gtest/gtest.h>

#include "bridge_support.h"
#include "signin_support.h"

namespace {

using namespace e2e::signin;
using namespace std::chrono_literals;

std::vector<std::string> texts(const std::vector<json>& posts, std::size_t first) {
    std::vector<std::string> out;
    for (std::size_t i = first; i < posts.size(); ++i)
        out.push_back(outcome_text(posts[i]));
    return out;
}

// The main window on another platform host, and a further window on the application host: only
// "no" for every command that tests the caller, before anything is read or sent; the sign-out
// everywhere is carried out for any caller the grants admit.
TEST(SigninCallers, UntrustedCallersHearNoAndOnlyForgetIsCarriedOut) {
    Desk d = desk();
    const std::string refresh = store_live_record(d, "user-1");
    const json untrusted =
        json::array({call("kelvo_signin_mint", {{"access", "a-token-123456"}}),
                     call("kelvo_signin_share", {{"ticket", "a-ticket-1234"}}),
                     call("kelvo_signin_state"), call("kelvo_signin_forget_here")});
    json child_steps = untrusted;
    child_steps.insert(child_steps.begin(), go("child-go"));
    child_steps.push_back(call("kelvo_signin_forget"));
    const std::string child = steps_page("child", child_steps);
    auto run = e2e::start_shell(
        *d.platform,
        {e2e::bridge::via_goto(
            steps_page("main", untrusted, {}, std::string(kelvo::build::second_host)))},
        d.env({{"KELVO_TEST_WINDOWS", "kelvo-battle-1 " + child}}), KELVO_TEST_SHELL);

    const std::vector<std::string> no(4, "error no");
    auto main_posts = e2e::reports(*d.platform, "main", 5);
    ASSERT_EQ(main_posts.size(), 5u) << what_happened(d, run);
    EXPECT_EQ(texts(main_posts, 1), no);
    ASSERT_EQ(e2e::reports(*d.platform, "child-waiting").size(), 1u) << what_happened(d, run);
    auto& requests = d.platform->server().requests();
    EXPECT_EQ(requests.for_path(standin::ticket_path).size(), 1u) << "only the start-up's";
    EXPECT_TRUE(requests.for_path(standin::client_session_path).empty());
    EXPECT_TRUE(stored_record());

    let_go(d, "child-go");
    auto child_posts = e2e::reports(*d.platform, "child", 6);
    ASSERT_EQ(child_posts.size(), 6u) << what_happened(d, run);
    std::vector<std::string> expected = no;
    expected.push_back("ok true");
    EXPECT_EQ(texts(child_posts, 1), expected);
    EXPECT_FALSE(stored_record());
    EXPECT_GT(marker(d), 0);
    EXPECT_EQ(requests.for_path(standin::logout_path).size(), 1u);
}

class SigninSwitchedOff : public ::testing::TestWithParam<std::string> {};

// Every command answers its switched-off result without touching directory, keyring or
// service; the sign-out here still clears the caller and shows the built-in panel address.
TEST_P(SigninSwitchedOff, CommandsAnswerFalseAndTouchNothing) {
    Desk d = desk();
    const std::string refresh = store_live_record(d, "user-1");
    const json steps = json::array({call("kelvo_signin_mint", {{"access", "$access"}}),
                                    call("kelvo_signin_share", {{"ticket", "a-ticket-1234"}}),
                                    call("kelvo_signin_state"), call("kelvo_signin_forget"),
                                    call("kelvo_signin_forget_here")});
    auto run = e2e::start_shell(*d.platform, {steps_page("off", steps, "user-2")},
                                d.env({{"KELVO_SHARED_SIGNIN", GetParam()}}));
    auto posts = e2e::reports(*d.platform, "off", 5);
    ASSERT_GE(posts.size(), 5u) << what_happened(d, run);
    EXPECT_TRUE(posts[0]["signed_in"].get<bool>());
    EXPECT_EQ(texts(posts, 1), (std::vector<std::string>{"ok false", "ok false",
                                                         R"(ok {"signed_in":false})", "ok false"}));
    auto panel = e2e::reports(*d.platform, "signin-panel");
    ASSERT_EQ(panel.size(), 1u) << what_happened(d, run);
    EXPECT_EQ(panel[0]["href"], e2e::panel_url);
    EXPECT_FALSE(panel[0]["signed_in"].get<bool>()) << "the caller's cookies are cleared";

    EXPECT_EQ(wait_for_lines(run, 2),
              (std::vector<std::string>{"start: off", "forget: this app clears its cookies now"}));
    EXPECT_EQ(d.service_requests(), 0u);
    EXPECT_FALSE(std::filesystem::exists(d.dir));
    ASSERT_TRUE(stored_record());
    EXPECT_TRUE(stored_record()->refresh_token == refresh) << "the record changed";
}

INSTANTIATE_TEST_SUITE_P(Values, SigninSwitchedOff, ::testing::Values(" 0 ", "0\n"),
                         [](const auto& info) {
                             return info.param == " 0 " ? std::string("ZeroInSpaces")
                                                        : std::string("ZeroAndLineFeed");
                         });

// No Secret Service on the bus: signed out, sign-outs say "no-vault" and write no marker, and the
// panel opens on its own sign-in.
TEST(SigninKeyringDown, ReadsAsSignedOutAndSignOutsSayNoVault) {
    Desk d = desk(harness::SessionBus::Keyring::none);
    const json steps = json::array({call("kelvo_signin_state"), call("kelvo_signin_forget"),
                                    call("kelvo_signin_mint", {{"access", "$access"}})});
    auto run = e2e::start_shell(*d.platform, {steps_page("down", steps, "user-2")}, d.env());
    auto posts = e2e::reports(*d.platform, "down", 4, 60s);
    ASSERT_EQ(posts.size(), 4u) << what_happened(d, run);
    EXPECT_EQ(texts(posts, 1), (std::vector<std::string>{R"(ok {"signed_in":false})",
                                                         "error no-vault", "error no-vault"}));
    EXPECT_EQ(signin_lines(run), (std::vector<std::string>{"start: own sign-in (no-vault)",
                                                           "forget: no-vault", "mint: no-vault"}));
    EXPECT_TRUE(marker_text(d).empty());
    EXPECT_TRUE(d.platform->server().requests().for_path(standin::logout_path).empty());
}

} // namespace
