// The launcher scope guard in the main window against the stand-in host: where the window is
// sent back to its start address and where it stays, the bounce limit in session storage and in
// the address, and that frames are left alone. Every address the window lands on serves
// tests/fixtures/e2e/scope/land.html, which reports where it is and what the guard's record
// says, then waits for the test to send it on.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

#include "bridge_support.h"
#include "harness/paths.h"

namespace {

using nlohmann::json;

const std::string H = "https://" + e2e::app_host;

// The paths the window lands on in these tests, each serving the landing page.
const std::vector<std::string> landing_paths = {
    "/",     "/index.html",      "/app/banking", "/app/banking/x", "/app/other", "/api/x",
    "/auth", "/api/sso/session", "/app/browser", "/start",         "/app/"};

struct Hop {
    std::string go;     // where the page goes next, from where the window is
    std::string action; // what the page does first: "", "clear", "age" or "fill"
    std::string lands;  // where the window must then be
    json record;        // the bounce count in the record there, or null for none
};

// Hands each landing page its next hop: the page asks with its address, and gets the hop only
// when it is the one the test expects the window to be at.
class Hops {
public:
    explicit Hops(harness::TestPlatform& platform) {
        platform.server().route("POST", "/__next", [this](const standin::Request& r) {
            std::lock_guard lock(mutex_);
            standin::Reply reply;
            reply.body = "{}";
            if (armed_ && r.body == from_) {
                reply.body = next_.dump();
                armed_ = false;
            }
            return reply;
        });
    }
    void arm(const std::string& from, const Hop& hop) {
        std::lock_guard lock(mutex_);
        from_ = from;
        next_ = {{"go", hop.go}, {"action", hop.action}};
        armed_ = true;
    }

private:
    std::mutex mutex_;
    bool armed_ = false;
    std::string from_;
    json next_;
};

struct Landing {
    std::string href;
    json record; // the bounce count, or null
};

Landing landing_of(const json& report) {
    Landing l{report.value("href", ""), nullptr};
    if (report["record"].is_string()) {
        json record = json::parse(report["record"].get<std::string>(), nullptr, false);
        l.record = record.is_object() ? record.value("n", json(-1)) : json("unreadable");
    }
    return l;
}

class Window {
public:
    explicit Window(const std::string& start) : platform_(e2e::platform()) {
        if (!platform_)
            return;
        for (const auto& path : landing_paths)
            platform_->server().serve_fixture(path, "e2e/scope/land.html");
        hops_ = std::make_unique<Hops>(*platform_);
        run_.emplace(e2e::start_shell(*platform_, {start}));
    }
    bool started() const { return platform_ != nullptr; }

    // The next report of the landing page; "" as its address when none came.
    Landing next() {
        auto posts = e2e::reports(*platform_, "land", seen_ + 1);
        if (posts.size() <= seen_)
            return {};
        return landing_of(posts[seen_++]);
    }

    // Sends the window from `from` on as the hop says and gives where it landed. A page that
    // the guard sends back may still report before it goes; such reports are passed over.
    Landing take(const std::string& from, const Hop& hop) {
        hops_->arm(from, hop);
        for (;;) {
            Landing l = next();
            if (l.href.empty() || l.href == hop.lands || l.href != hop.go)
                return l;
        }
    }

    std::string what_happened() { return e2e::bridge::what_happened(*platform_, *run_); }

private:
    std::unique_ptr<harness::TestPlatform> platform_;
    std::unique_ptr<Hops> hops_;
    std::optional<harness::ShellRun> run_;
    std::size_t seen_ = 0;
};

// Drives the window through `hops` from `start`, checking each landing.
void drive(const std::string& start, const std::vector<Hop>& hops) {
    Window window(start);
    ASSERT_TRUE(window.started());
    Landing here = window.next();
    ASSERT_EQ(here.href, start) << window.what_happened();
    for (std::size_t i = 0; i < hops.size(); ++i) {
        const Hop& hop = hops[i];
        SCOPED_TRACE("hop " + std::to_string(i + 1) + " from " + here.href + " to " + hop.go);
        Landing landed = window.take(here.href, hop);
        ASSERT_EQ(landed.href, hop.lands) << window.what_happened();
        EXPECT_EQ(landed.record, hop.record);
        here = landed;
    }
}

const std::string& S = e2e::panel_url;

TEST(ScopeGuard, SendsTheWindowBackFromTheLauncherAndNowhereElse) {
    drive(S, {
                 // The launcher bounces three times in a series, then the window stays.
                 {H + "/", "", S, 1},
                 {H + "/", "", S, 2},
                 {H + "/index.html", "", S, 3},
                 {H + "/", "", H + "/", 3},
                 // A landing 15 s after the last bounce starts a new series.
                 {H + "/index.html", "age", S, 1},
                 // Inside the own panel, and from there to another panel.
                 {H + "/app/banking/x", "clear", H + "/app/banking/x", nullptr},
                 {H + "/app/other", "", H + "/app/other", nullptr},
                 // Another host, and from there to pages that are not the launcher.
                 {"https://play.kelvo.test/", "", "https://play.kelvo.test/", nullptr},
                 {H + "/api/x", "", H + "/api/x", nullptr},
                 {H + "/auth", "", H + "/auth", nullptr},
                 // The launcher with a sign-in key stays; what it opens goes back.
                 {H + "/?auth", "", H + "/?auth", nullptr},
                 {H + "/app/other", "", S, 1},
                 // The hand-off address stays, and so does the launcher with an empty ticket.
                 {H + "/api/sso/session?ticket=t1&next=%2Fapp%2Fbanking", "",
                  H + "/api/sso/session?ticket=t1&next=%2Fapp%2Fbanking", 1},
                 {H + "/?ticket=", "", H + "/?ticket=", 1},
                 {H + "/api/x", "", S, 2},
             });
}

TEST(ScopeGuard, WithoutSessionStorageCountsInTheAddress) {
    drive(S, {
                 {H + "/", "fill", S + "&kvb=1", nullptr},
                 {H + "/?kvb=1", "", S + "&kvb=2", nullptr},
                 {H + "/?kvb=2", "", H + "/?kvb=2", nullptr},
             });
}

TEST(ScopeGuard, StartAddressesOutsideAPanelNeverBounce) {
    for (const std::string& start : {H + "/app/browser?standalone=1", H + "/start", H + "/app/"}) {
        SCOPED_TRACE(start);
        drive(start, {{H + "/", "", H + "/", nullptr}});
    }
}

// In a frame the guard does not run at all; in the top document its target function answers
// the rows of the shared table as node does, without moving or storing anything.
TEST(ScopeGuard, FramesAreLeftAloneAndTheTargetFunctionIsPure) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    platform->server().serve_fixture("/app/banking/frames", "e2e/scope/frames.html");
    platform->server().serve_fixture("/index.htm", "e2e/scope/land.html");
    const std::string start = H + "/app/banking/frames";
    auto run = e2e::start_shell(*platform, {start});
    auto posts = e2e::reports(*platform, "frames");
    ASSERT_EQ(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& r = posts[0];
    EXPECT_EQ(r["href"], start);
    EXPECT_EQ(r["frame_href"], H + "/index.htm");
    EXPECT_EQ(r["frame_guard"], "undefined");
    EXPECT_EQ(r["frame_target"], "undefined");
    EXPECT_EQ(r["top_guard"], true);
    EXPECT_EQ(r["storage_after"], 0);

    std::ifstream in(harness::fixtures_dir() / "e2e/scope/targets.json");
    const json table = json::parse(in);
    const json& seen = r["targets"];
    ASSERT_EQ(seen.size(), table["rows"].size());
    for (const auto& row : seen)
        EXPECT_EQ(row[1], row[2]) << row[0];
}

} // namespace
