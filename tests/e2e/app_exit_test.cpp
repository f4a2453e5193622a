// The application ends with its last window: closing the main window through the window manager
// ends the shell with status 0, and the WebKit processes it started end with it, also while the
// page still has calls in flight; `App::exit` from a task thread does the same with its status.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "bridge_support.h"
#include "e2e_support.h"
#include "harness/process_tree.h"
#include "start_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::bridge::call;
using e2e::bridge::counted_page;

std::string names(const std::vector<harness::ProcessInfo>& processes) {
    std::string out;
    for (const auto& p : processes)
        out += " " + std::to_string(p.pid) + ":" + p.name + "(" + p.state + ")";
    return out;
}

// The shell's processes below it as it runs: at least one WebKit process, or the test would
// prove little.
std::vector<harness::ProcessInfo> webkit_processes(pid_t pid) {
    auto tree = harness::descendants_of(pid);
    bool webkit = false;
    for (const auto& p : tree)
        webkit = webkit || p.name.starts_with("WebKit");
    EXPECT_TRUE(webkit) << "below the shell:" << names(tree);
    return tree;
}

// Waits for the shell to end and then for every process that was below it (WebKit's web and
// network processes) to end too, and gives the shell's status. The shell is reaped last.
harness::ExitStatus expect_whole_tree_ends(harness::ShellRun& run,
                                           const std::vector<harness::ProcessInfo>& below) {
    for (int i = 0; i < 100 && run.process().running(); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(run.process().running()) << "the shell still runs\n" << run.stderr_text();
    std::vector<harness::ProcessInfo> left;
    for (int i = 0; i < 100; ++i) {
        left.clear();
        for (const auto& p : below)
            if (auto now = harness::process_info(p.pid); now && now->state != 'Z')
                left.push_back(*now);
        if (left.empty())
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(left.empty()) << "still running:" << names(left);
    auto status = run.wait(0ms);
    return status.value_or(harness::ExitStatus{});
}

// The window manager's close, as a user's click on the close button sends it. Asked again while
// the shell runs on: a key sent while the window manager is still placing the new window can be
// lost, and a second close of the same window changes nothing.
void close_through_window_manager(harness::ShellRun& run) {
    const std::string window = e2e::start::visible_window_of(run.process().pid());
    ASSERT_FALSE(window.empty());
    for (int attempt = 0; attempt < 3 && run.process().running(); ++attempt) {
        e2e::x_tool("xdotool",
                    {"windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"});
        for (int i = 0; i < 50 && run.process().running(); ++i)
            std::this_thread::sleep_for(100ms);
    }
}

struct EndRow {
    std::string name;
    bool flooding;      // the page keeps calls in flight until the end
    bool exit_by_task;  // App::exit(7) from a task thread; otherwise the window manager's close
    std::string status; // how the shell ends
};

void PrintTo(const EndRow& row, std::ostream* out) {
    *out << row.name;
}

class AppExit : public testing::TestWithParam<EndRow> {};

TEST_P(AppExit, EndsTheShellAndItsWebKitProcesses) {
    const EndRow& row = GetParam();
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string page =
        row.flooding
            ? e2e::fixture_url(e2e::app_host, "bridge/calls_until_closed.html", "key=shown")
            : counted_page(e2e::app_host, "shown", {call("kelvo_app_ready")});
    auto run = row.exit_by_task
                   ? e2e::start_shell(*platform, {page}, {{"KELVO_TEST_EXIT_ON_SIGNAL", "7"}},
                                      KELVO_TEST_SHELL)
                   : e2e::start_shell(*platform, {page});
    ASSERT_EQ(e2e::reports(*platform, "shown").size(), 1u) << run.stderr_text();
    const auto below = webkit_processes(run.process().pid());

    if (row.exit_by_task)
        run.process().send_signal(SIGUSR1);
    else
        close_through_window_manager(run);
    auto status = expect_whole_tree_ends(run, below);
    EXPECT_EQ(status.describe(), row.status) << run.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AppExit,
    testing::Values(EndRow{"ClosingTheMainWindow", false, false, "exit 0"},
                    EndRow{"ClosingTheMainWindowWithCallsInFlight", true, false, "exit 0"},
                    EndRow{"ExitFromATaskThreadWithCallsInFlight", true, true, "exit 7"}),
    [](const auto& info) { return info.param.name; });

} // namespace
