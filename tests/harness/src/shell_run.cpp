#include "harness/shell_run.h"

#include "harness/paths.h"

#include <sys/stat.h>

namespace harness {

namespace {

// Stops at the first directory that cannot be made; one that exists already is no error.
std::expected<void, std::string> make_dirs(const std::vector<std::filesystem::path>& dirs) {
    for (const auto& dir : dirs) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec)
            return std::unexpected("cannot make " + dir.string() + ": " + ec.message());
    }
    return {};
}

} // namespace

std::expected<ShellRun, std::string> ShellRun::start(const TestPlatform& platform,
                                                     RunOptions options) {
    auto dir = TempDir::make("kelvo-run-");
    if (!dir)
        return std::unexpected(dir.error());
    const auto root = dir->path();
    const auto home = root / "home";
    const auto runtime = root / "runtime";
    const auto tmp = root / "tmp";
    if (auto made = make_dirs({home / ".local/share", home / ".local/state", home / ".config",
                               home / ".cache", runtime, tmp});
        !made)
        return std::unexpected(made.error());
    // Programs refuse a runtime directory that others may enter.
    ::chmod(runtime.c_str(), 0700);

    // Only args and unset_env are moved out of the options here; env stays intact, as it is read
    // further down.
    SpawnOptions spawn{
        .executable = options.executable.empty() ? default_shell_binary() : options.executable,
        .args = std::move(options.args),
        .unset_env = std::move(options.unset_env),
        .output_dir = root,
        .hosts_file = platform.hosts_file(),
    };
    const Environment own{
        {"HOME", home.string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_STATE_HOME", (home / ".local/state").string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"TMPDIR", tmp.string()},
        // Settings writes would otherwise reach the dconf service of the whole session.
        {"GSETTINGS_BACKEND", "memory"},
        // No accessibility bus per run: slow to start and noisy when absent.
        {"NO_AT_BRIDGE", "1"},
    };
    spawn.env = own;
    // Nothing between the shell and the stand-in.
    for (const char* proxy : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                              "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        spawn.unset_env.emplace_back(proxy);
    // The caller's variables follow the run's own, so a name in both lists appears twice, the
    // run's entry first.
    spawn.env.insert(spawn.env.end(), options.env.begin(), options.env.end());

    auto process = ChildProcess::spawn(spawn);
    if (!process)
        return std::unexpected(process.error());
    // Moving the TempDir moves only the object, not the directory on disk, so home, runtime and
    // tmp stay valid paths.
    return ShellRun(std::move(*dir), std::move(*process), home, runtime, tmp);
}

} // namespace harness
