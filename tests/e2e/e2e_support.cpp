#include "e2e_support.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

#include "harness/child_process.h"
#include "harness/private_desktop.h"
#include "harness/temp_dir.h"

namespace e2e {

std::string percent_encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be invalid for isalnum and would index before the
    // hex table. UTF-8 text goes byte by byte: the two bytes D8 B3 become %D8%B3.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Nothing is encoded here, so callers must encode the values they put in the query.
std::string fixture_url(std::string_view host, std::string_view file, std::string_view query) {
    std::string url = "https://" + std::string(host) + "/fixtures/e2e/" + std::string(file);
    if (!query.empty())
        url += "?" + std::string(query);
    return url;
}

// Encoding the dumped JSON keeps an & or # inside it from ending the calls parameter early.
std::string calls_page(std::string_view host, std::string_view key, const nlohmann::json& calls) {
    return fixture_url(host, "calls.html",
                       "key=" + percent_encode(key) + "&calls=" + percent_encode(calls.dump()));
}

namespace {

// Each end-to-end test process gets a screen of its own (harness/private_desktop.h): the shells
// it starts and the X tools it runs reach that screen through DISPLAY.
class PrivateDesktopEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        auto desktop = harness::PrivateDesktop::start();
        if (!desktop) {
            const char* shared = std::getenv("DISPLAY");
            std::fprintf(stderr, "e2e: no private desktop (%s); using DISPLAY=%s\n",
                         desktop.error().c_str(), shared ? shared : "");
            return;
        }
        // Held in the member so that the screen outlives this function and lasts until TearDown.
        desktop_.emplace(std::move(*desktop));
        setenv("DISPLAY", desktop_->display().c_str(), 1);
        // The private server checks no cookies; the shared screen's cookie file names another.
        unsetenv("XAUTHORITY");
    }
    void TearDown() override { desktop_.reset(); }

private:
    std::optional<harness::PrivateDesktop> desktop_;
};

// Registered during static initialisation, before main runs the tests. GoogleTest owns the object
// and deletes it.
[[maybe_unused]] ::testing::Environment* const private_desktop =
    ::testing::AddGlobalTestEnvironment(new PrivateDesktopEnvironment);

} // namespace

std::unique_ptr<harness::TestPlatform> platform() {
    auto p = harness::TestPlatform::start();
    if (!p) {
        // This failure does not stop the test, so callers must check for null before going on.
        ADD_FAILURE() << "stand-in platform: " << p.error();
        return nullptr;
    }
    return std::move(*p);
}

harness::ShellRun start_shell(harness::TestPlatform& platform, std::vector<std::string> args,
                              harness::Environment env, std::string executable) {
    harness::RunOptions options;
    options.args = std::move(args);
    options.env = std::move(env);
    if (!executable.empty())
        options.executable = executable;
    auto run = harness::ShellRun::start(platform, std::move(options));
    if (!run) {
        ADD_FAILURE() << "shell: " << run.error();
        // There is no run to return, so the whole test process ends here and later tests do not
        // run.
        std::abort();
    }
    return std::move(*run);
}

std::vector<nlohmann::json> reports(harness::TestPlatform& platform, const std::string& key,
                                    std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<nlohmann::json> out;
    for (auto& text : platform.server().results().wait_for(key, count, timeout))
        out.push_back(nlohmann::json::parse(text, nullptr, false));
    return out;
}

std::string tool_output(const std::string& program, std::vector<std::string> args) {
    auto dir = harness::TempDir::make("kelvo-tool-");
    if (!dir)
        return {};
    auto child = harness::ChildProcess::spawn(
        {.executable = program, .args = std::move(args), .output_dir = dir->path()});
    if (!child)
        return {};
    // A tool stopped at the limit still yields whatever it had written by then.
    if (!child->wait(20s))
        child->stop();
    return child->stdout_text();
}

std::string x_tool(const std::string& tool, std::vector<std::string> args) {
    std::string out = tool_output(tool, std::move(args));
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

// The X window of the shell process `pid` whose title is exactly `title`, or "".
std::string x_window(pid_t pid, const std::string& title) {
    // A window may appear late, so this retries with 50 pauses of 100 ms, about 5 s plus the time
    // the tools take.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::istringstream ids(x_tool("xdotool", {"search", "--pid", std::to_string(pid)}));
        for (std::string id; std::getline(ids, id);)
            if (x_tool("xdotool", {"getwindowname", id}) == title)
                return id;
        std::this_thread::sleep_for(100ms);
    }
    return "";
}

} // namespace e2e
