/*
 * Starts a program in its own process group, with its output sent to two files, and keeps a handle
 * that can watch, signal, wait for and stop it. ChildProcess::spawn prepares the environment,
 * path, descriptors and argument arrays, then forks; the child finishes its setup in exec_child
 * and reports a failed start through a close-on-exec pipe. Later calls share one stored status:
 * has_ended only looks, while reap kills what is left of the group, collects the status and stores
 * it. Once the status is stored, the process id is no longer used, because the system may give it
 * to another process. Output is read back from the files, so it stays available after the child
 * has ended.
 */
#include "harness/child_process.h"

#include "harness/private_hosts.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto poll_interval = std::chrono::milliseconds(10);

// An owned file descriptor.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    // The source is left at -1, so only one of the two objects closes the descriptor.
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Moves a descriptor above the standard ones and the report slot (3), so that setting up the
// child's descriptors 0 to 3 can never overwrite one that is still to be copied.
Fd above_standard(int fd) {
    if (fd < 0)
        return Fd(-1);
    // Takes the lowest free descriptor from 10 up and keeps close-on-exec set. The original is
    // closed even if this fails, and the caller then sees -1.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return Fd(moved);
}

// "PATH=/bin" gives "PATH"; an entry without "=" is returned whole, since substr accepts npos as a
// length.
std::string variable_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// Builds the child's environment from the inherited one, minus the names in unset_env and those
// about to be set. A name that is in both lists ends up set, because unset_env filters only
// inherited entries.
std::vector<std::string> child_environment(const SpawnOptions& options) {
    std::vector<std::string> out;
    auto dropped = [&](const std::string& name) {
        for (const auto& unset : options.unset_env)
            if (unset == name)
                return true;
        for (const auto& [set, value] : options.env)
            if (set == name)
                return true;
        return false;
    };
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        if (!dropped(variable_name(entry)))
            out.push_back(std::move(entry));
    }
    for (const auto& [name, value] : options.env) {
        // Removes an earlier value from options.env itself, so the last one wins: A=1 followed by
        // A=2 leaves only A=2.
        std::erase_if(out, [&](const std::string& entry) { return variable_name(entry) == name; });
        out.push_back(name + "=" + value);
    }
    return out;
}

// A name containing a slash is checked as it stands; a bare name is looked up in the PATH of the
// child's environment, not the caller's, so a PATH set through the options decides which program
// runs.
std::expected<std::filesystem::path, std::string>
find_executable(const std::filesystem::path& executable, const std::vector<std::string>& env) {
    if (executable.empty())
        return std::unexpected("no executable given");
    if (executable.string().find('/') != std::string::npos) {
        if (::access(executable.c_str(), X_OK) != 0)
            return std::unexpected("cannot run " + executable.string() + ": " +
                                   std::strerror(errno));
        return executable;
    }
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    for (const auto& entry : env)
        if (entry.starts_with("PATH="))
            path = entry.substr(5);
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH element means the current directory: "/bin::/opt" tries /bin, then ".",
        // then /opt.
        auto candidate = std::filesystem::path(dir.empty() ? "." : dir) / executable;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::unexpected("cannot find " + executable.string() + " on PATH");
}

// The result points into the given strings, so they must outlive it and stay unmodified until
// execve. The closing null is how execve finds the end of the array.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A file that cannot be opened reads as empty text, so callers may poll before anything has been
// written.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

// Reads the whole file again on each round, so a needle written in several pieces is still found.
// The text is checked before the deadline, so a zero timeout still looks once.
bool wait_for_text(const std::filesystem::path& file, std::string_view needle,
                   std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        if (read_text(file).find(needle) != std::string::npos)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(poll_interval);
    }
}

// What a child that could not start writes to the report pipe before it ends.
struct StartFailure {
    int error = 0;
    // Only the pointer crosses the pipe. It is valid in the parent because fork copies the address
    // space, provided it points to text that existed before the fork, such as a string literal.
    const char* hosts_step = nullptr; // the step of PrivateHosts::enter that failed, if it did
};

[[noreturn]] void report_failure(StartFailure failure) {
    (void)!::write(3, &failure, sizeof failure);
    ::_exit(127);
}

// Between fork and exec only async-signal-safe calls: everything is prepared beforehand.
[[noreturn]] void exec_child(pid_t parent, int in, int out, int err, int report,
                             const char* working_dir, const PrivateHosts* hosts, const char* path,
                             char* const* argv, char* const* envp) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent ended before prctl took effect, no death signal would ever arrive, so a
    // changed parent id ends the child here.
    if (::getppid() != parent)
        ::_exit(127);
    // dup2 does not copy the close-on-exec flag, so 0, 1 and 2 survive execve although their
    // sources were opened with it.
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
        ::_exit(127);
    // Keep only the three standard streams and the exec-failure report (moved to 3).
    if (::dup3(report, 3, O_CLOEXEC) < 0)
        ::_exit(127);
    if (::close_range(4, ~0U, 0) != 0)
        for (int fd = 4; fd < 65536; ++fd)
            ::close(fd);
    // A signal this process ignores or blocks would stay ignored or blocked across exec.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    // SIGKILL and SIGSTOP cannot be changed; those calls fail and the result is ignored.
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Runs after the report pipe is in slot 3, since report_failure writes there.
    if (hosts) {
        const char* step = nullptr;
        if (int e = hosts->enter(&step))
            report_failure({.error = e, .hosts_step = step});
    }
    if (working_dir && ::chdir(working_dir) != 0)
        report_failure({.error = errno});
    ::execve(path, argv, envp);
    // Reached only when execve fails, as it does not return on success.
    report_failure({.error = errno});
}

ExitStatus from_wait_status(int status) {
    if (WIFEXITED(status))
        return ExitStatus{.exited = true, .code = WEXITSTATUS(status)};
    return ExitStatus{.exited = false, .signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

} // namespace

std::string ExitStatus::describe() const {
    return exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
}

std::expected<ChildProcess, std::string> ChildProcess::spawn(const SpawnOptions& options) {
    auto env = child_environment(options);
    // Needs the finished environment, because the search uses its PATH.
    auto path = find_executable(options.executable, env);
    if (!path)
        return std::unexpected(path.error());
    if (options.output_dir.empty())
        return std::unexpected("no directory for the child's output");
    std::error_code ec;
    std::filesystem::create_directories(options.output_dir, ec);
    auto out_path = options.output_dir / "stdout.txt";
    auto err_path = options.output_dir / "stderr.txt";

    // O_TRUNC discards the output of an earlier child that used the same directory.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    Fd in = above_standard(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Fd out = above_standard(::open(out_path.c_str(), flags, 0644));
    Fd err = above_standard(::open(err_path.c_str(), flags, 0644));
    if (in.get() < 0 || out.get() < 0 || err.get() < 0)
        return std::unexpected("cannot open the output files in " + options.output_dir.string());
    int report_pipe[2];
    if (::pipe2(report_pipe, O_CLOEXEC) != 0)
        return std::unexpected(std::string("pipe: ") + std::strerror(errno));
    Fd report_read(report_pipe[0]);
    Fd report_write = above_standard(report_pipe[1]);
    if (report_write.get() < 0)
        return std::unexpected(std::string("fcntl: ") + std::strerror(errno));

    // argv[0] is the name as the caller gave it, not the path that was found.
    std::vector<std::string> argv_strings{options.executable.string()};
    argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
    auto argv = c_strings(argv_strings);
    auto envp = c_strings(env);
    const std::string path_text = path->string();
    const std::string dir_text = options.working_dir.string();
    // Taken before the fork so that the child can compare it with getppid.
    const pid_t parent = ::getpid();
    std::optional<PrivateHosts> hosts;
    if (!options.hosts_file.empty())
        hosts.emplace(options.hosts_file);

    const pid_t pid = ::fork();
    if (pid < 0)
        return std::unexpected(std::string("fork: ") + std::strerror(errno));
    if (pid == 0)
        exec_child(parent, in.get(), out.get(), err.get(), report_write.get(),
                   dir_text.empty() ? nullptr : dir_text.c_str(), hosts ? &*hosts : nullptr,
                   path_text.c_str(), argv.data(), envp.data());

    ::setpgid(pid, pid); // also here, so the group exists before we ever signal it
    // The parent must drop its own write end, or the read below would never see end of file after
    // a successful exec.
    report_write.reset();
    StartFailure failure;
    ssize_t n;
    // Blocks until the child's write end closes. A successful execve closes slot 3 and gives n ==
    // 0; a reported failure gives the bytes of a StartFailure.
    do
        n = ::read(report_read.get(), &failure, sizeof failure);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        // The failed child is collected here, as no ChildProcess will exist to do it.
        int status;
        ::waitpid(pid, &status, 0);
        if (failure.hosts_step)
            return std::unexpected("cannot give " + path_text + " the hosts file " +
                                   options.hosts_file.string() + " (" + failure.hosts_step +
                                   "): " + std::strerror(failure.error));
        return std::unexpected("cannot run " + path_text + ": " + std::strerror(failure.error));
    }
    return ChildProcess(pid, out_path, err_path);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)),
      stdout_path_(std::move(other.stdout_path_)), stderr_path_(std::move(other.stderr_path_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // A child still owned here is stopped first, with up to two seconds of grace; overwriting
        // pid_ would lose track of it.
        if (pid_ > 0 && !status_)
            stop(std::chrono::seconds(2));
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
        stdout_path_ = std::move(other.stdout_path_);
        stderr_path_ = std::move(other.stderr_path_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_)
        stop(std::chrono::seconds(2));
}

// WNOWAIT leaves an ended child uncollected, which keeps its id reserved until reap. With WNOHANG
// and nothing to report, si_pid stays 0 and the comparison yields false.
bool ChildProcess::has_ended() {
    if (status_ || pid_ <= 0)
        return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == pid_;
}

// Call it only once the leader has ended or is to be killed, because the whole group gets SIGKILL.
// Later calls return the stored status.
ExitStatus ChildProcess::reap() {
    if (status_)
        return *status_;
    // The ended leader is still a zombie here, so its group id cannot have been reused.
    ::killpg(pid_, SIGKILL);
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid_, &status, 0);
    while (r < 0 && errno == EINTR);
    status_ = r == pid_ ? from_wait_status(status) : ExitStatus{.exited = false, .signal = 0};
    return *status_;
}

bool ChildProcess::running() {
    return !has_ended();
}

// On timeout the child is left running and wait may be called again. Otherwise reap also kills
// processes the leader left behind in its group.
std::optional<ExitStatus> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!has_ended()) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(poll_interval);
    }
    return reap();
}

// SIGTERM goes to the leader alone; the rest of the group gets SIGKILL from reap. With a grace of
// 2 s, a leader that exits with code 0 after 30 ms gives "exit 0" soon after, while one that
// ignores SIGTERM gives "signal 9" after about 2 s.
ExitStatus ChildProcess::stop(std::chrono::milliseconds grace) {
    if (status_ || pid_ <= 0)
        return status_.value_or(ExitStatus{});
    if (!has_ended()) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + grace;
        while (!has_ended() && Clock::now() < deadline)
            std::this_thread::sleep_for(poll_interval);
    }
    return reap();
}

// Does nothing once the status is stored, since the id may then belong to another process.
void ChildProcess::send_signal(int signal) {
    if (pid_ > 0 && !status_)
        ::kill(pid_, signal);
}

// May be called while the child runs; it then returns what has been written so far.
std::string ChildProcess::stdout_text() const {
    return read_text(stdout_path_);
}
std::string ChildProcess::stderr_text() const {
    return read_text(stderr_path_);
}

bool ChildProcess::wait_for_stderr(std::string_view needle, std::chrono::milliseconds timeout) {
    return wait_for_text(stderr_path_, needle, timeout);
}

bool ChildProcess::wait_for_stdout(std::string_view needle, std::chrono::milliseconds timeout) {
    return wait_for_text(stdout_path_, needle, timeout);
}

} // namespace harness
