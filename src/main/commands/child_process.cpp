#include "commands/child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kelvo {

namespace {

// posix_spawn reports a failed exec as its own result (glibc waits for the exec), and unlike
// execvp it never retries a file it cannot execute through /bin/sh.
std::expected<pid_t, std::string> spawn(std::span<const std::string> argv, ChildOptions options) {
    if (argv.empty())
        return std::unexpected(std::string("no program to start"));
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    std::string program_path;
    if (options.program_fd >= 0) {
        program_path = "/proc/self/fd/" + std::to_string(options.program_fd);
        // A dup2 onto itself clears close-on-exec in the child only.
        posix_spawn_file_actions_adddup2(&actions, options.program_fd, options.program_fd);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The shell may block signals on some threads; a child starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    int rc = program_path.empty()
                 ? posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ)
                 : posix_spawn(&pid, program_path.c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return std::unexpected(std::string(std::strerror(rc)));
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

std::expected<pid_t, std::string> start_child(std::span<const std::string> argv,
                                              ChildOptions options) {
    auto pid = spawn(argv, options);
    if (pid) {
        try {
            std::thread([p = *pid] { wait_for(p); }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the child runs on and is reaped when the shell ends.
        }
    }
    return pid;
}

std::expected<int, std::string> run_child(std::span<const std::string> argv, ChildOptions options) {
    auto pid = spawn(argv, options);
    if (!pid)
        return std::unexpected(pid.error());
    return wait_for(*pid);
}

} // namespace kelvo
