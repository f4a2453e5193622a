// What the main window's web view answers when a page asks for a permission: location and
// capture devices for pages on the start host, nothing for any other host, and never
// notifications. One shell run walks the window through the hosts, a page asking on each.
#include <gtest/gtest.h>

#include "start_support.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The further HTTPS port of the stand-in, for the start host under another port.
constexpr int other_port = 8443;

std::unique_ptr<harness::TestPlatform> platform_with_other_port() {
    harness::PlatformOptions options;
    options.also_listen = {{.port = other_port, .tls = true}};
    auto p = harness::TestPlatform::start(std::move(options));
    if (!p) {
        ADD_FAILURE() << "stand-in platform: " << p.error();
        return nullptr;
    }
    return std::move(*p);
}

struct Stop {
    std::string key;
    std::string authority; // host, or host:port
    bool start_host;       // the host of the start address (whatever the port)
};

// The window starts on the first stop; each page asks, reports under its key and moves on.
const std::vector<Stop> tour = {
    {"start", e2e::app_host, true},
    {"play", "play.kelvo.test", false},
    {"back", e2e::app_host, true},
    {"port", e2e::app_host + ":" + std::to_string(other_port), true},
    {"sub", "sub.app.kelvo.test", false},
};

std::string tour_address(std::size_t from) {
    std::string next;
    for (std::size_t i = tour.size(); i-- > from;) {
        std::string url = "https://" + tour[i].authority +
                          "/fixtures/e2e/start/permissions.html?key=" + tour[i].key;
        if (!next.empty())
            url += "&next=" + e2e::percent_encode(next);
        next = url;
    }
    return next;
}

// Every stop's report, in tour order; fails the test when one is missing.
std::vector<json> take_tour(harness::Environment env) {
    auto platform = platform_with_other_port();
    if (!platform)
        return {};
    auto run = e2e::start::run_shell(*platform, {tour_address(0)}, std::move(env));
    if (!run) {
        ADD_FAILURE() << run.error();
        return {};
    }
    std::vector<json> seen;
    for (const auto& stop : tour) {
        auto posts = e2e::reports(*platform, stop.key, 1, 60s);
        if (posts.size() != 1u) {
            ADD_FAILURE() << "no report from " << stop.key << "\n" << run->stderr_text();
            return {};
        }
        seen.push_back(posts[0]);
    }
    return seen;
}

// Under Xvfb there is no location service: a granted request ends with POSITION_UNAVAILABLE (2)
// or TIMEOUT (3), a refused one with PERMISSION_DENIED (1).
TEST(Permissions, LocationOnlyForTheStartHostAndNotificationsNever) {
    auto seen = take_tour({});
    ASSERT_EQ(seen.size(), tour.size());
    for (std::size_t i = 0; i < tour.size(); ++i) {
        SCOPED_TRACE(tour[i].key + ": " + seen[i].dump());
        EXPECT_EQ(seen[i]["href"].get<std::string>().rfind("https://" + tour[i].authority + "/", 0),
                  0u);
        const json& location = seen[i]["location"];
        ASSERT_EQ(location["outcome"], "error");
        if (tour[i].start_host) {
            EXPECT_NE(location["code"], 1);
            EXPECT_TRUE(location["code"] == 2 || location["code"] == 3);
        } else {
            EXPECT_EQ(location["code"], 1);
        }
        EXPECT_EQ(seen[i]["notifications"]["outcome"], "denied");
        // Media streams are switched on for the main window's web view.
        EXPECT_EQ(seen[i]["media_devices"], "object");
    }
}

// With no capture device at all WebKit refuses a request before it asks the shell, the same way
// whatever the shell would say. The test capture plugin gives it a camera and a microphone.
TEST(Permissions, CameraAndMicrophoneOnlyForTheStartHost) {
#ifndef KELVO_TEST_CAPTURE_PLUGIN_DIR
    GTEST_SKIP() << "built without the test capture devices (GStreamer development files)";
#else
    auto seen = take_tour({{"GST_PLUGIN_PATH", KELVO_TEST_CAPTURE_PLUGIN_DIR}});
    ASSERT_EQ(seen.size(), tour.size());
    for (std::size_t i = 0; i < tour.size(); ++i) {
        SCOPED_TRACE(tour[i].key + ": " + seen[i].dump());
        if (tour[i].start_host) {
            EXPECT_EQ(seen[i]["camera"], (json{{"outcome", "stream"}, {"kinds", {"video"}}}));
            EXPECT_EQ(seen[i]["microphone"], (json{{"outcome", "stream"}, {"kinds", {"audio"}}}));
        } else {
            EXPECT_EQ(seen[i]["camera"]["name"], "NotAllowedError");
            EXPECT_EQ(seen[i]["microphone"]["name"], "NotAllowedError");
        }
    }
#endif
}

} // namespace
