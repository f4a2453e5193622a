// The update path as the page meets it: an installer handed over in base64 pieces with progress
// events, checked against the publisher's signature (made with the real minisign tool), started,
// and the shell ending; and everything that must be refused without anything starting.
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "bridge_support.h"
#include "harness/temp_dir.h"
#include "update_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::bridge::outcome_text;
using e2e::update::chunks_from;
using e2e::update::step;
using nlohmann::json;
namespace fs = std::filesystem;

// Percent as a page would work it out: to the nearest whole, halves up, at most 100.
int expected_percent(std::uint64_t received, std::uint64_t total) {
    if (total == 0)
        return -1;
    return static_cast<int>(std::min<std::uint64_t>(100, (200 * received + total) / (2 * total)));
}

// A progress payload as the page reads it, keys in the shell's order.
std::string progress(std::uint64_t received, std::uint64_t total) {
    return "{\"received\":" + std::to_string(received) + ",\"total\":" + std::to_string(total) +
           ",\"percent\":" + std::to_string(expected_percent(received, total)) + "}";
}

fs::perms mode_of(const fs::path& file) {
    return fs::symlink_status(file).permissions();
}

TEST(Update, ASignedProgramArrivesInPiecesRunsAndTheShellEnds) {
    auto work = harness::TempDir::make("kelvo-update-test-");
    ASSERT_TRUE(work) << work.error();
    const fs::path mark = work->path() / "ran.txt";
    const fs::path program = work->path() / "kelvo.AppImage";
    const std::size_t piece = 256 * 1024;
    const std::string bytes = e2e::update::marking_program(mark, 5 * 1024 * 1024);
    e2e::update::write_file(program, bytes);
    const std::string signature = e2e::update::sign(program, e2e::update::test_secret_key());
    ASSERT_FALSE(signature.empty());

    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    e2e::update::serve(*platform, "/update/kelvo.AppImage", bytes);
    e2e::update::serve(*platform, "/update/kelvo.AppImage.minisig", signature);
    json begin = step("kelvo_update_begin",
                      {{"filename", "downloads/Kelvo-2.0.AppImage"}, {"total", bytes.size()}});
    begin["signature_from"] = "/update/kelvo.AppImage.minisig";
    const json steps = {begin,
                        chunks_from("/update/kelvo.AppImage", piece),
                        step("kelvo_update_install"),
                        {{"report", true}}};
    auto run = e2e::start_shell(*platform, {e2e::update::page("install", steps)});
    auto posts = e2e::reports(*platform, "install");
    ASSERT_GE(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& out = posts[0]["outcomes"];
    ASSERT_EQ(out.size(), 3u) << posts[0].dump();

    const fs::path installer = run.tmp_dir() / "kelvo-update" / "Kelvo-2.0.AppImage";
    EXPECT_EQ(outcome_text(out[0]), "ok " + json(installer.string()).dump());
    std::vector<std::uint64_t> received;
    for (std::uint64_t at = piece; at < bytes.size() + piece; at += piece)
        received.push_back(std::min<std::uint64_t>(at, bytes.size()));
    EXPECT_EQ(out[1]["values"], json(received));
    std::vector<std::string> events;
    for (auto r : received)
        events.push_back(progress(r, bytes.size()));
    EXPECT_EQ(posts[0]["events"], json(events));
    EXPECT_EQ(outcome_text(out[2]), "ok " + json(installer.string()).dump());

    auto status = run.wait(20s);
    ASSERT_TRUE(status) << "the shell did not end";
    EXPECT_TRUE(status->ok()) << status->describe();
    EXPECT_EQ(e2e::update::read_file(installer), bytes);
    EXPECT_EQ(mode_of(installer), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(mode_of(installer.parent_path()), fs::perms::owner_all);
    for (int i = 0; i < 100 && !fs::exists(mark); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(e2e::update::read_file(mark), "ran:0");
}

} // namespace
