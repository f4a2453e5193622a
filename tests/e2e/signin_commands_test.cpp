// The sign-in page commands and their workers from a real page, one outcome per row: the words
// of every failing step, what reached the sign-in service, the shared record and the marker
// afterwards, and one log line per worker. The rows run in order in one shell; the service's
// failures are scripted, everything else is the stand-in's real exchange.
#include <gtest/gtest.h>

#include "signin/diagnostic.h"
#include "signin_support.h"

namespace {

using namespace e2e::signin;
using namespace std::chrono_literals;

struct Row {
    json step;
    std::string outcome; // outcome_text of the call
    std::string line;    // the worker's log line ("" for the state query)
};

standin::Reply session_reply(const std::string& user, const std::string& refresh) {
    return {.body = json{{"user", {{"id", user}}},
                         {"token", "access-0123456789"},
                         {"refreshToken", refresh}}
                        .dump()};
}

void expect_rows(const std::vector<json>& posts, std::size_t first, const std::vector<Row>& rows) {
    ASSERT_GE(posts.size(), first + rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(outcome_text(posts[first + i]), rows[i].outcome)
            << "row " << i << ": " << rows[i].step.value("cmd", ""); // arguments may be secrets
}

std::vector<std::string> lines_of(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        if (!row.line.empty())
            out.push_back(row.line);
    return out;
}

TEST(SigninCommands, EveryStepFailsWithItsWordAndOneLineAndTheRecordStaysWhole) {
    Desk d = desk();
    auto& replies = d.platform->server().replies();
    replies.push(standin::ticket_path, {.status = 403, .body = "{}"});
    const std::string r9(24, 'R');
    for (standin::Reply reply :
         {standin::Reply{.status = 500, .body = "{}"}, standin::Reply{.body = "this is no json"},
          session_reply("user-9", r9), session_reply("user.9", r9 + "x"),
          session_reply("user-10", std::string(15, 'S'))})
        replies.push(standin::client_session_path, reply);
    const std::string t1 = d.service().mint_ticket_for("user-3");
    const std::string t2 = d.service().mint_ticket_for("user-4");

    auto mint = [](std::string access) { return call("kelvo_signin_mint", {{"access", access}}); };
    auto share = [](std::string t) { return call("kelvo_signin_share", {{"ticket", t}}); };
    const json state = call("kelvo_signin_state");
    const json forget = call("kelvo_signin_forget");
    const std::vector<Row> service_rows = {
        {mint(" \n\t "), "error bad-token", "mint: bad-token"},
        {mint("$access"), "error refused", "mint: refused"},         // ticket 403
        {mint("$access"), "error unavailable", "mint: unavailable"}, // redeem 500
        {mint("$access"), "error bad-reply", "mint: bad-reply"},     // redeem not JSON
        {mint("$access"), "ok true", "mint: shared record written"}, // user-9
        {mint("$access"), "error no-vault", "mint: no-vault"},       // a user id with a dot
        {mint("$access"), "error no-vault", "mint: no-vault"},       // a 15-byte refresh token
    };
    const std::vector<Row> record_rows = {
        {mint(" access-with-spaces "), "error refused", "mint: refused"},
        {share(" \t "), "error bad-ticket", "adopt: bad-ticket"},
        {share(t1), "ok true", "adopt: shared record written"},
        {share(t1), "error refused", "adopt: refused"}, // a ticket is redeemed once
        {state, R"(ok {"signed_in":true})", ""},
        // Last: this app's own watcher reloads the page soon after a plain sign-out.
        {forget, "ok true", "forget: record removed"},
    };
    // Another process holds the lock: every worker gives up, the state query does not lock.
    const std::vector<Row> locked_rows = {
        {mint("$access"), "error busy", "mint: busy"},
        {share(t2), "error busy", "adopt: busy"},
        {forget, "error busy", "forget: busy"},
        {state, R"(ok {"signed_in":true})", ""},
    };
    json steps = json::array();
    for (const auto* rows : {&service_rows, &locked_rows, &record_rows}) {
        for (const auto& row : *rows)
            steps.push_back(row.step);
        steps.push_back(go("phase-" + std::to_string(steps.size())));
    }
    steps.erase(steps.end() - 1);

    auto run = e2e::start_shell(*d.platform, {steps_page("cmds", steps, "user-2")}, d.env());
    auto& requests = d.platform->server().requests();

    std::size_t done = 1 + service_rows.size();
    auto posts = e2e::reports(*d.platform, "cmds", done);
    expect_rows(posts, 1, service_rows);
    EXPECT_EQ(requests.for_path(standin::ticket_path).size(), 6u) << "none for bad-token";
    EXPECT_EQ(requests.for_path(standin::client_session_path).size(), 5u) << "none after a 403";
    auto kept = stored_record();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->user_id, "user-9") << "refused values leave the earlier record";
    EXPECT_TRUE(kept->refresh_token == r9) << "the record changed";

    hold_lock(d);
    const std::size_t sent = d.service_requests();
    let_go(d, "phase-" + std::to_string(service_rows.size()));
    posts = e2e::reports(*d.platform, "cmds", done + locked_rows.size(), 60s);
    expect_rows(posts, done, locked_rows);
    done += locked_rows.size();
    EXPECT_EQ(d.service_requests(), sent) << "nothing is sent without the lock";
    EXPECT_TRUE(stored_record()->refresh_token == r9) << "the record changed";
    EXPECT_TRUE(marker_text(d).empty());
    std::filesystem::remove(d.dir / "device.lock");

    let_go(d, "phase-" + std::to_string(service_rows.size() + 1 + locked_rows.size()));
    posts = e2e::reports(*d.platform, "cmds", done + record_rows.size());
    expect_rows(posts, done, record_rows);
    auto tickets = requests.for_path(standin::ticket_path);
    ASSERT_EQ(tickets.size(), 7u);
    // The token goes as the page gave it; the trailing space is optional white space to HTTP,
    // which the server's parser drops.
    EXPECT_EQ(tickets[6].header("Authorization"), "Bearer  access-with-spaces");
    auto logouts = requests.for_path(standin::logout_path);
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(json::parse(logouts[0].body)["everywhere"], true);
    EXPECT_FALSE(stored_record());
    const long long last_marker = marker(d);
    EXPECT_GT(last_marker, 0);
    EXPECT_EQ(marker_text(d), std::to_string(last_marker) + "\n");

    std::vector<std::string> lines = {"start: own sign-in (no-record)"};
    for (const auto* rows : {&service_rows, &locked_rows, &record_rows})
        for (const auto& line : lines_of(*rows))
            lines.push_back(line);
    // This app's own watcher then acts on the marker of the plain sign-out.
    lines.push_back(std::string(kelvo::signin::msg_signed_out_elsewhere));
    EXPECT_EQ(wait_for_lines(run, lines.size()), lines);
}

// Two sign-outs in a row: the second marker is greater, however close they come.
TEST(SigninCommands, ASignOutWithNoRecordStillWritesAGreaterMarker) {
    Desk d = desk();
    std::filesystem::create_directories(d.dir);
    const long long future = 4'000'000'000'000LL; // a marker far ahead of the clock
    std::ofstream(d.dir / "signed-out-at") << "  " << future << "\r\n";
    auto run = e2e::start_shell(
        *d.platform,
        {steps_page("m", json::array({call("kelvo_signin_state"), call("kelvo_signin_forget")}))},
        d.env());
    auto posts = e2e::reports(*d.platform, "m", 3);
    ASSERT_EQ(posts.size(), 3u) << what_happened(d, run);
    EXPECT_EQ(outcome_text(posts[1]), R"(ok {"signed_in":false})");
    EXPECT_EQ(outcome_text(posts[2]), "ok false");
    EXPECT_EQ(marker_text(d), std::to_string(future + 1) + "\n");
    EXPECT_TRUE(d.platform->server().requests().for_path(standin::logout_path).empty());
    EXPECT_EQ(wait_for_lines(run, 3),
              (std::vector<std::string>{"start: own sign-in (no-record)", "forget: no record",
                                        std::string(kelvo::signin::msg_signed_out_elsewhere)}));

    // The next sign-out, from the command line this time, goes one higher again.
    auto cli = harness::ShellRun::start(
        *d.platform, {.args = {"--kelvo-signout"}, .env = d.env(), .unset_env = {"DISPLAY"}});
    ASSERT_TRUE(cli) << cli.error();
    ASSERT_TRUE(cli->wait(30s));
    EXPECT_EQ(marker_text(d), std::to_string(future + 2) + "\n");
}

} // namespace
