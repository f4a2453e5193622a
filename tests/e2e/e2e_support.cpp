#include "e2e_support.h"

#include <gtest/gtest.h>
#include <sstream>
#include <thread>

#include "harness/child_process.h"
#include "harness/temp_dir.h"

namespace e2e {

std::string percent_encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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

std::string fixture_url(std::string_view host, std::string_view file, std::string_view query) {
    std::string url = "https://" + std::string(host) + "/fixtures/e2e/" + std::string(file);
    if (!query.empty())
        url += "?" + std::string(query);
    return url;
}

std::string calls_page(std::string_view host, std::string_view key, const nlohmann::json& calls) {
    return fixture_url(host, "calls.html",
                       "key=" + percent_encode(key) + "&calls=" + percent_encode(calls.dump()));
}

std::unique_ptr<harness::TestPlatform> platform() {
    auto p = harness::TestPlatform::start();
    if (!p) {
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
