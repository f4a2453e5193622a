// A child process with its standard output and error captured to files, so reading them can
// never block the child, and with a bounded wait for its end.
//
// The child leads a process group of its own, and whatever it starts (WebKit's helper processes,
// say) is in that group: stop() and the end of a wait take the whole group down. It also gets
// SIGKILL should the thread that started it end first (the test's own thread, as a rule), so a
// crashed test leaves nothing running.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace harness {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct ExitStatus {
    bool exited = false; // true: ended with `code`; false: ended by `signal`
    int code = 0;
    int signal = 0;

    bool ok() const { return exited && code == 0; }
    bool operator==(const ExitStatus&) const = default;
    std::string describe() const; // "exit 101", "signal 9"
};

struct SpawnOptions {
    // A path, or a bare name looked up on the PATH the child will have.
    std::filesystem::path executable{};
    std::vector<std::string> args{}; // argv[1...]
    // Starts from this process's environment, drops `unset_env`, then sets `env` in order (a later
    // entry for the same name wins).
    Environment env{};
    std::vector<std::string> unset_env{};
    std::filesystem::path output_dir{};  // gets stdout.txt and stderr.txt
    std::filesystem::path working_dir{}; // empty: this process's
    // When set, the child and all it starts see this file as /etc/hosts (harness/private_hosts.h):
    // a test platform's hosts_file(), so that its test hosts resolve to the stand-in.
    std::filesystem::path hosts_file{};
};

class ChildProcess {
public:
    static std::expected<ChildProcess, std::string> spawn(const SpawnOptions& options);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess(); // stop() if still running

    pid_t pid() const { return pid_; }
    bool running(); // false once the child has ended (reaped or not)

    // Waits up to `timeout` for the child to end; nothing on a time-out (the child runs on).
    std::optional<ExitStatus> wait(std::chrono::milliseconds timeout);
    // SIGTERM, up to `grace` for it to end, then SIGKILL for the whole group.
    ExitStatus stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    void send_signal(int signal);

    std::string stdout_text() const;
    std::string stderr_text() const;
    const std::filesystem::path& stdout_path() const { return stdout_path_; }
    const std::filesystem::path& stderr_path() const { return stderr_path_; }

    // Waits until standard error (or output) holds `needle`; false on a time-out.
    bool wait_for_stderr(std::string_view needle, std::chrono::milliseconds timeout);
    bool wait_for_stdout(std::string_view needle, std::chrono::milliseconds timeout);

private:
    ChildProcess(pid_t pid, std::filesystem::path out, std::filesystem::path err)
        : pid_(pid), stdout_path_(std::move(out)), stderr_path_(std::move(err)) {}
    bool has_ended(); // without reaping, so the group id stays the child's
    ExitStatus reap();

    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::filesystem::path stdout_path_;
    std::filesystem::path stderr_path_;
};

} // namespace harness
