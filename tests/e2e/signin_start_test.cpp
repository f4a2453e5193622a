// The start-up hand-off, one shell start per row: exactly one sign-in line, the page the window
// shows (signed in through the hand-off, or on its own sign-in), and what became of the shared
// record. Every row has a keyring and a sign-in directory of its own.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "signin_support.h"

namespace {

using namespace e2e::signin;
using namespace std::chrono_literals;

enum class Record { none, live, unknown_to_service };
// For a row that began with no record, unchanged means there is still none.
enum class After { unchanged, removed, rotated };

// The defaults describe a start with a live record that gets as far as the ticket and leaves the
// record alone, so a row names only what differs. Designated initializers must follow the
// declaration order, so moving a field breaks the rows that set it.
struct StartRow {
    std::string name;
    Record record = Record::live;
    std::string line;
    bool signed_in = false;
    After after = After::unchanged;
    // Without a value the variable is not added to the shell's environment, whereas "" adds it
    // with empty text.
    std::optional<std::string> switch_value{};
    // Runs after the record is stored and before the shell starts.
    std::function<void(Desk&)> arrange{};
    std::size_t service_requests = 2; // refresh and ticket
};

// GoogleTest uses this to print the parameter; without it a failing row would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const StartRow& row) {
    return os << row.name;
}

std::string own(const std::string& word) {
    return "start: own sign-in (" + word + ")";
}

std::vector<StartRow> start_rows() {
    // The rows are built before any desk exists, so push returns a closure that queues the reply
    // once the row has its desk. The path is kept as a bare pointer and must outlive the rows.
    auto push = [](const char* path, standin::Reply reply) {
        return [path, reply](Desk& d) { d.platform->server().replies().push(path, reply); };
    };
    using enum Record;
    using enum After;
    // The request count tells how far a start came: 1 ends at the refresh, 2 at the ticket, and 3
    // adds the page's visit to /api/sso/session. TicketTimesOut expects rotated because the
    // refresh has already spent the old token, so the new one has to be in the record even though
    // no ticket arrives.
    return {
        {.name = "SwitchOff", .line = "start: off", .switch_value = " 0 ", .service_requests = 0},
        {.name = "SwitchOnForDoubleZero",
         .record = none,
         .line = own("no-record"),
         .switch_value = "00",
         .service_requests = 0},
        {.name = "SwitchOnForFalse",
         .record = none,
         .line = own("no-record"),
         .switch_value = "false",
         .service_requests = 0},
        {.name = "SwitchOnForEmpty",
         .record = none,
         .line = own("no-record"),
         .switch_value = "",
         .service_requests = 0},
        {.name = "NoRecord", .record = none, .line = own("no-record"), .service_requests = 0},
        {.name = "HandOff",
         .line = handoff_line,
         .signed_in = true,
         .after = rotated,
         .service_requests = 3},
        {.name = "RefreshRefused",
         .record = unknown_to_service,
         .line = own("refused"),
         .after = removed,
         .service_requests = 1},
        {.name = "RefreshWithoutRefreshToken",
         .line = own("offline"),
         .arrange = push(standin::refresh_path, {.body = R"({"token":"an-access-token"})"}),
         .service_requests = 1},
        {.name = "RefreshNotJson",
         .line = own("offline"),
         .arrange = push(standin::refresh_path, {.body = "<html>"}),
         .service_requests = 1},
        {.name = "RefreshServerError",
         .line = own("offline"),
         .arrange = push(standin::refresh_path, {.status = 502, .body = "{}"}),
         .service_requests = 1},
        {.name = "RotatedTokenRefusedByTheRecord",
         .line = own("no-vault"),
         .arrange = push(standin::refresh_path,
                         {.body = R"({"token":"an-access-token","refreshToken":"short"})"}),
         .service_requests = 1},
        {.name = "TicketRefused",
         .line = own("refused"),
         .after = removed,
         .arrange = push(standin::ticket_path, {.status = 403, .body = "{}"})},
        {.name = "TicketTimesOut",
         .line = own("offline"),
         .after = rotated,
         .arrange = push(standin::ticket_path, {.body = "{}", .delay_ms = 20000})},
        {.name = "ServiceHangs",
         .line = own("offline"),
         .arrange = push(standin::refresh_path, {.body = "{}", .delay_ms = 30000}),
         .service_requests = 1},
        {.name = "LockHeldElsewhere",
         .line = own("busy"),
         .arrange = hold_lock,
         .service_requests = 0},
    };
}

class SigninStart : public ::testing::TestWithParam<StartRow> {};

TEST_P(SigninStart, OneLineThePageAndTheRecordAsTheRowSays) {
    const StartRow& row = GetParam();
    // Comes before any store: desk() points this process's session bus address at the new bus, and
    // the record helpers use that keyring.
    Desk d = desk();
    std::string before;
    if (row.record == Record::live)
        before = store_live_record(d, "user-1");
    else if (row.record == Record::unknown_to_service)
        store("user-1", before = std::string(20, 'Z'));
    if (row.arrange)
        row.arrange(d);
    harness::Environment env;
    if (row.switch_value)
        env.emplace_back("KELVO_SHARED_SIGNIN", *row.switch_value);

    auto run = e2e::start_shell(*d.platform, {}, d.env(env));
    // The wait has to outlast the scripted delays of 20 s and 30 s, after which the page must
    // still open.
    auto panel = e2e::reports(*d.platform, "signin-panel", 1, 60s);
    ASSERT_EQ(panel.size(), 1u) << what_happened(d, run);
    EXPECT_EQ(panel[0]["href"], e2e::panel_url);
    EXPECT_EQ(panel[0]["signed_in"], row.signed_in);
    // Comparing the whole list also catches a second sign-in line.
    EXPECT_EQ(signin_lines(run), std::vector<std::string>{row.line});
    EXPECT_EQ(d.service_requests(), row.service_requests);
    // Only the busy row may end with a lock file, the one hold_lock wrote.
    EXPECT_FALSE(std::filesystem::exists(d.dir / "device.lock") && row.line != own("busy"))
        << "the lock is given back";

    auto now = stored_record();
    switch (row.after) {
    case After::unchanged:
        if (row.record == Record::none) {
            EXPECT_FALSE(now);
            break;
        }
        ASSERT_TRUE(now);
        // Comparing inside EXPECT_TRUE keeps the token values out of a failure message.
        EXPECT_TRUE(now->refresh_token == before) << "the record changed";
        break;
    case After::removed:
        EXPECT_FALSE(now);
        break;
    case After::rotated:
        ASSERT_TRUE(now);
        EXPECT_FALSE(now->refresh_token == before) << "the record was not rotated";
        // A different token is not enough: the service must accept the new one and have retired
        // the old.
        EXPECT_TRUE(d.service().refresh_token_live(now->refresh_token));
        EXPECT_FALSE(d.service().refresh_token_live(before));
        break;
    }
    // An unset switch compares unequal to " 0 ", so those rows take the else branch.
    if (row.switch_value == " 0 ")
        EXPECT_FALSE(std::filesystem::exists(d.dir)) << "no lock file, no directory";
    else {
        struct stat st {};
        ASSERT_EQ(::stat(d.dir.c_str(), &st), 0);
        // LockHeldElsewhere expects this mode too, though there the test created the directory
        // itself.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // A second start on the same desk must find no record, rather than try the refused one again.
    if (row.after == After::removed) {
        run.stop();
        auto again = e2e::start_shell(*d.platform, {}, d.env(env));
        EXPECT_EQ(wait_for_lines(again, 1), std::vector<std::string>{own("no-record")});
    }
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SigninStart, ::testing::ValuesIn(start_rows()),
                         [](const auto& info) { return info.param.name; });

// A run started on another address of the application host hands off to that address, path,
// query and fragment, and its page still learns the address it was started with.
TEST(SigninStartAddress, TheHandOffContinuesAtTheStartAddress) {
    Desk d = desk();
    store_live_record(d, "user-1");
    // With no steps the page posts just its opening report.
    const std::string start = steps_page("first", json::array()) + "#top";
    auto run = e2e::start_shell(*d.platform, {start}, d.env());
    auto posts = e2e::reports(*d.platform, "first");
    ASSERT_EQ(posts.size(), 1u) << what_happened(d, run);
    EXPECT_EQ(posts[0]["href"], start);
    EXPECT_EQ(posts[0]["panel_url"], start);
    EXPECT_TRUE(posts[0]["signed_in"].get<bool>());
    auto handoffs = d.platform->server().requests().for_path("/api/sso/session");
    ASSERT_EQ(handoffs.size(), 1u);
    // Drops scheme and host, leaving text from "/fixtures/" to "#top". The "#" must travel encoded
    // as %23, since a bare fragment is never sent to a server.
    const std::string next = start.substr(start.find("/fixtures/"));
    EXPECT_TRUE(handoffs[0].target.ends_with("&next=" + e2e::percent_encode(next)))
        << "the return path is the start address's path, query and fragment";
}

} // namespace
