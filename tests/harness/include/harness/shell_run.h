// One run of a shell binary (or any program) against a test platform, in a home of its own:
// HOME, the XDG directories, XDG_RUNTIME_DIR and TMPDIR all point into a fresh directory, so web
// data, sign-in files and downloads never leak between runs. The session bus and the display
// come from this process (run-suite.sh provides them), so the keyring daemon is shared. The run
// and everything it starts resolve the test hosts to the platform through the system's resolver
// (a private /etc/hosts: harness/private_hosts.h). This is also the way for any program whose own
// HTTP client must reach test hosts: a test program with the client in it is started as a
// ShellRun (or a ChildProcess with `.hosts_file = platform.hosts_file()`).
//
//   auto platform = harness::TestPlatform::start();
//   ASSERT_TRUE(platform) << platform.error();
//   auto run = harness::ShellRun::start(**platform, {.args = {"https://app.kelvo.test/x"}});
//   ASSERT_TRUE(run) << run.error();
//   auto posts = (*platform)->server().results().wait_for("panel", 1, std::chrono::seconds(30));
//   ASSERT_EQ(posts.size(), 1u) << run->stderr_text();
#pragma once

#include "harness/child_process.h"
#include "harness/temp_dir.h"
#include "harness/test_platform.h"

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct RunOptions {
    std::filesystem::path executable{}; // empty: default_shell_binary()
    std::vector<std::string> args{};
    Environment env{}; // set last, over everything the run sets itself
    std::vector<std::string> unset_env{};
};

class ShellRun {
public:
    static std::expected<ShellRun, std::string> start(const TestPlatform& platform,
                                                      RunOptions options = {});

    ChildProcess& process() { return process_; }
    const std::filesystem::path& home() const { return home_; }
    const std::filesystem::path& runtime_dir() const { return runtime_dir_; }
    const std::filesystem::path& tmp_dir() const { return tmp_dir_; }
    std::filesystem::path data_home() const { return home_ / ".local/share"; }

    std::string stdout_text() const { return process_.stdout_text(); }
    std::string stderr_text() const { return process_.stderr_text(); }
    std::optional<ExitStatus> wait(std::chrono::milliseconds timeout) {
        return process_.wait(timeout);
    }
    ExitStatus stop(std::chrono::milliseconds grace = std::chrono::seconds(5)) {
        return process_.stop(grace);
    }

private:
    ShellRun(TempDir dir, ChildProcess process, std::filesystem::path home,
             std::filesystem::path runtime, std::filesystem::path tmp)
        : dir_(std::move(dir)), process_(std::move(process)), home_(std::move(home)),
          runtime_dir_(std::move(runtime)), tmp_dir_(std::move(tmp)) {}

    // Declared first, so destroyed last: the process has ended before its directory goes.
    TempDir dir_;
    ChildProcess process_;
    std::filesystem::path home_;
    std::filesystem::path runtime_dir_;
    std::filesystem::path tmp_dir_;
};

} // namespace harness
