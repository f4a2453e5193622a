// The command-line sign-in modes through the real binary, with no display: one line, its stream
// and the exit status, and what became of the record, the marker and the token.
#include <gtest/gtest.h>

#include "signin_support.h"

namespace {

using namespace e2e::signin;
using namespace std::chrono_literals;

enum class Before { none, live, invalid };

struct CliRow {
    std::string name;
    std::vector<std::string> args;
    Before before = Before::live;
    std::string out{};
    std::string err{};
    int status = 0;
    bool removed = false; // the record is gone afterwards (else as it was)
    bool keyring = true;
    bool lock_held = false;
    harness::Environment env{};
    std::optional<standin::Reply> logout_reply{};
};

std::ostream& operator<<(std::ostream& os, const CliRow& row) {
    return os << row.name;
}

const std::string state = "--kelvo-signin-state";
const std::string signout = "--kelvo-signout";
const std::string in = "shared sign-in: signed in\n";
const std::string out = "shared sign-in: signed out\n";
const std::string removed = "shared sign-in: signed out (record removed)\n";
const std::string no_record = "shared sign-in: signed out (no record)\n";

std::vector<CliRow> cli_rows() {
    using enum Before;
    return {
        {.name = "StateSignedIn", .args = {state}, .out = in},
        {.name = "StateSignedOut", .args = {state}, .before = none, .out = out},
        {.name = "StateRecordThatFailsTheChecks", .args = {state}, .before = invalid, .out = out},
        {.name = "StateKeyringDown", .args = {state}, .before = none, .out = out, .keyring = false},
        {.name = "StateWinsAfterSignOut", .args = {signout, state}, .out = in},
        {.name = "StateWinsBeforeSignOut", .args = {state, signout}, .out = in},
        {.name = "StateWithSharingOff",
         .args = {state},
         .out = in,
         .env = {{"KELVO_SHARED_SIGNIN", "0"}}},
        {.name = "SignOut", .args = {signout}, .out = removed, .removed = true},
        {.name = "SignOutNoRecord", .args = {signout}, .before = none, .out = no_record},
        {.name = "SignOutServiceDown",
         .args = {signout},
         .out = removed,
         .removed = true,
         .logout_reply = standin::Reply{.status = 503, .body = "{}"}},
        {.name = "SignOutWithSharingOff",
         .args = {signout},
         .out = removed,
         .removed = true,
         .env = {{"KELVO_SHARED_SIGNIN", "0"}}},
        {.name = "SignOutAfterAnAddress",
         .args = {e2e::panel_url, signout},
         .out = removed,
         .removed = true},
        {.name = "SignOutLockHeld",
         .args = {signout},
         .err = "shared sign-in: sign-out failed (busy)\n",
         .status = 2,
         .lock_held = true},
        {.name = "SignOutKeyringDown",
         .args = {signout},
         .before = none,
         .err = "shared sign-in: sign-out failed (no-vault)\n",
         .status = 2,
         .keyring = false},
    };
}

class SigninCli : public ::testing::TestWithParam<CliRow> {};

TEST_P(SigninCli, OneLineAndItsStatus) {
    const CliRow& row = GetParam();
    Desk d = desk(row.keyring ? harness::SessionBus::Keyring::unlocked
                              : harness::SessionBus::Keyring::none);
    std::string token;
    if (row.before == Before::live)
        token = store_live_record(d, "user-1");
    else if (row.before == Before::invalid) {
        ASSERT_TRUE(kelvo::signin::store_record(
            kelvo::signin::keyring_target(),
            R"({"v":2,"user_id":"user-1","refresh_token":"0123456789abcdef","updated_at":1})"));
    }
    if (row.lock_held)
        hold_lock(d);
    if (row.logout_reply)
        d.platform->server().replies().push(standin::logout_path, *row.logout_reply);

    harness::RunOptions options{
        .args = row.args, .env = d.env(row.env), .unset_env = {"DISPLAY", "WAYLAND_DISPLAY"}};
    auto run = harness::ShellRun::start(*d.platform, options);
    ASSERT_TRUE(run) << run.error();
    auto status = run->wait(30s);
    ASSERT_TRUE(status) << "still running: " << run->stderr_text();
    EXPECT_EQ(*status, (harness::ExitStatus{.exited = true, .code = row.status}))
        << status->describe();
    EXPECT_EQ(run->stdout_text(), row.out);
    EXPECT_EQ(run->stderr_text(), row.err);

    const bool signs_out = row.out == removed || row.out == no_record;
    EXPECT_EQ(marker(d) > 0, signs_out) << "a marker only for a sign-out that went through";
    auto& requests = d.platform->server().requests();
    EXPECT_EQ(requests.for_path(standin::logout_path).size(),
              signs_out && row.before == Before::live ? 1u : 0u);
    if (!row.keyring)
        return;
    auto now = stored_record();
    if (row.removed || row.before == Before::none) {
        EXPECT_FALSE(now);
        if (row.removed && !row.logout_reply) {
            EXPECT_FALSE(d.service().refresh_token_live(token)) << "revoked at the service";
        }
    } else if (row.before == Before::live) {
        ASSERT_TRUE(now);
        EXPECT_TRUE(now->refresh_token == token) << "the record changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SigninCli, ::testing::ValuesIn(cli_rows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
