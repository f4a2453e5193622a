// A shell start's page load: the page's host is resolved by the system's own resolver through the
// run's private /etc/hosts, WebKit's network process is alive once the page has loaded, and the
// load trace names the address without its query or fragment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "harness/process_tree.h"
#include "start_support.h"

namespace {

using namespace std::chrono_literals;

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// 'Z' for a process that has ended but is not reaped yet, '-' for one that is gone.
char process_state(pid_t pid) {
    auto info = harness::process_info(pid);
    return info ? info->state : '-';
}

TEST(PageLoad, ThroughTheSystemResolverWithTheNetworkProcessAliveAndATraceWithoutTheQuery) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string start = e2e::panel_url + "&ticket=one-time-ticket#secret-part";
    auto run = e2e::start_shell(*platform, {start}, {{"WEBSHELL_TRACE_LOADS", "1"}});
    auto posts = e2e::reports(*platform, "panel");
    ASSERT_EQ(posts.size(), 1u) << run.stderr_text();
    EXPECT_EQ(posts[0]["href"], start);

    const auto pages = platform->server().requests().for_path("/app/banking");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].host, e2e::app_host);

    const pid_t shell = run.process().pid();
    pid_t network = 0;
    for (const auto& child : e2e::start::children_of(shell))
        if (child.name.starts_with("WebKitNetwork"))
            network = child.pid;
    ASSERT_NE(network, 0) << "no network process below the shell";
    const std::string proc = "/proc/" + std::to_string(network);
    EXPECT_NE(process_state(network), 'Z');
    EXPECT_NE(process_state(network), '-');

    // The network process resolved the page's host with no library preloaded, through an
    // /etc/hosts of its mount namespace that sends it to this platform; this process's own
    // /etc/hosts (the machine's) names no test host.
    EXPECT_FALSE(e2e::start::start_environment(network).contains("LD_PRELOAD"));
    EXPECT_EQ(file_text(proc + "/maps").find("nss_wrapper"), std::string::npos);
    EXPECT_NE(std::filesystem::read_symlink(proc + "/ns/mnt"),
              std::filesystem::read_symlink("/proc/self/ns/mnt"));
    EXPECT_NE(file_text(proc + "/root/etc/hosts").find(platform->address() + " " + e2e::app_host),
              std::string::npos);
    EXPECT_EQ(file_text("/etc/hosts").find(e2e::app_host), std::string::npos);

    ASSERT_TRUE(run.process().wait_for_stderr(
        "webshell: main loaded https://" + e2e::app_host + "/app/banking\n", 30s))
        << run.stderr_text();
    const std::string err = run.stderr_text();
    for (const char* hidden : {"one-time-ticket", "secret-part", "standalone", "?", "#"})
        EXPECT_EQ(
            err.find(std::string("main loaded https://") + e2e::app_host + "/app/banking" + hidden),
            std::string::npos)
            << hidden << " in:\n"
            << err;
    EXPECT_EQ(err.find("one-time-ticket"), std::string::npos) << err;

    // Still alive after the load has finished and been traced.
    EXPECT_NE(process_state(network), 'Z');
    EXPECT_NE(process_state(network), '-');
    EXPECT_TRUE(run.process().running());
}

} // namespace
