// Several apps starting at once with one shared record: the lock lets one rotate at a time, so
// every one ends signed in and the record holds the one refresh token still alive.
#include <gtest/gtest.h>

#include <atomic>

#include "signin_support.h"

namespace {

using namespace e2e::signin;
using namespace std::chrono_literals;

TEST(SigninConcurrency, FourAppsStartingAtOnceRotateOneAtATime) {
    Desk d = desk();
    store_live_record(d, "user-1");

    // The lock is held from the refresh to the ticket: a refresh that arrives while another
    // start is between the two means two held it at once.
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto& server = d.platform->server();
    server.route("POST", standin::refresh_path, [&](const standin::Request& r) {
        if (inside.fetch_add(1) != 0)
            overlaps++;
        return *d.service().answer(r);
    });
    server.route("POST", standin::ticket_path, [&](const standin::Request& r) {
        auto reply = *d.service().answer(r);
        inside.fetch_sub(1);
        return reply;
    });

    std::vector<harness::ShellRun> runs;
    for (int i = 0; i < 4; ++i)
        runs.push_back(e2e::start_shell(*d.platform, {}, d.env()));
    auto panels = e2e::reports(*d.platform, "signin-panel", 4, 60s);
    ASSERT_EQ(panels.size(), 4u);
    for (const auto& panel : panels)
        EXPECT_TRUE(panel["signed_in"].get<bool>()) << panel;
    for (auto& run : runs)
        EXPECT_EQ(signin_lines(run), std::vector<std::string>{handoff_line})
            << what_happened(d, run);

    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(server.requests().for_path(standin::refresh_path).size(), 4u);
    auto record = stored_record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->user_id, "user-1");
    EXPECT_TRUE(d.service().refresh_token_live(record->refresh_token));
    EXPECT_EQ(d.service().live_refresh_tokens("user-1"), 1u) << "one token, the latest";
}

} // namespace
