// The panel process command: a second shell process of the same executable on another panel
// address, started with the address as the parser normalises it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "driver_support.h"
#include "harness/process_tree.h"
#include "start_support.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The argument vectors of the processes whose parent is `parent`.
std::vector<std::vector<std::string>> children_of(pid_t parent) {
    std::vector<std::vector<std::string>> out;
    for (const auto& child : harness::children_of(parent)) {
        std::ifstream cmdline("/proc/" + std::to_string(child.pid) + "/cmdline");
        std::vector<std::string> argv;
        for (std::string arg; std::getline(cmdline, arg, '\0');)
            argv.push_back(arg);
        out.push_back(argv);
    }
    return out;
}

TEST(AppWindow, StartsASecondShellOnTheNormalisedAddressAndRefusesOthers) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    e2e::Driver first(*platform, "first");
    auto run = e2e::start::run_shell(*platform, {first.url()});
    ASSERT_TRUE(run) << run.error();
    ASSERT_TRUE(first.ready()) << run->stderr_text();
    const pid_t pid = run->process().pid();

    const std::string host = e2e::app_host;
    struct Row {
        std::string url;
        std::string error;
    } refused[] = {
        {"http://" + host + "/fixtures/e2e/driver.html", "foreign host refused"},
        {"https://play.kelvo.test/app/banking", "foreign host refused"},
        {"/app/banking", "bad address"},
    };
    for (const auto& row : refused)
        EXPECT_EQ(first.call("kelvo_open_app_window", {{"url", row.url}})["error"], row.error)
            << row.url;
    EXPECT_TRUE(children_of(pid).empty() ||
                std::ranges::none_of(children_of(pid), [&](const auto& argv) {
                    return argv.size() == 2 && argv[1].find("://") != std::string::npos;
                }));

    // Upper-case host, and a path that needs escaping: the child gets the parser's form.
    e2e::Driver second(*platform, "second");
    std::string asked = "HTTPS://APP.KELVO.TEST/fixtures/e2e/driver.html?key=second&x=a b";
    auto started = first.call("kelvo_open_app_window", {{"url", asked}});
    ASSERT_EQ(started["ok"], true) << started.dump();
    const std::string normalised =
        "https://" + host + "/fixtures/e2e/driver.html?key=second&x=a%20b";
    ASSERT_TRUE(second.ready()) << run->stderr_text();
    EXPECT_EQ(second.eval("location.href")["value"], normalised);
    // A process of its own, whose main window holds the page: it is the trusted caller there.
    EXPECT_EQ(second.call("kelvo_app_ready")["ok"], true);
    auto kids = children_of(pid);
    auto shell = std::ranges::find_if(
        kids, [&](const auto& argv) { return argv.size() == 2 && argv[1] == normalised; });
    ASSERT_NE(shell, kids.end());
    EXPECT_EQ(fs::canonical((*shell)[0]),
              fs::canonical(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe")));

    // An explicit port stays in the argument.
    auto port = first.call("kelvo_open_app_window",
                           {{"url", "https://" + host + ":8443/fixtures/e2e/blank.html"}});
    EXPECT_EQ(port["ok"], true) << port.dump();
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        for (const auto& argv : children_of(pid))
            seen = seen || (argv.size() == 2 &&
                            argv[1] == "https://" + host + ":8443/fixtures/e2e/blank.html");
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(seen);
}

} // namespace
