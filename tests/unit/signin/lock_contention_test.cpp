// Real processes contending for the lock: eight of them, fifty rounds each.
#include "test_files.h"

#include <harness/child_process.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

// All children are started before the first wait, so their rounds overlap. None of them finds the
// directory ready made; acquire_lock() has to cope with several processes creating it at once.
TEST(LockContention, EveryRoundRunsAloneAndCounts) {
    constexpr int processes = 8;
    constexpr int rounds = 50;
    const auto scratch = scratch_dir();
    const auto dir = scratch.path() / "signin";
    std::vector<harness::ChildProcess> children;
    for (int i = 0; i < processes; ++i) {
        const auto output = scratch.path() / ("out" + std::to_string(i));
        std::filesystem::create_directory(output);
        auto child = harness::ChildProcess::spawn({
            .executable = KELVO_LOCK_CONTENDER,
            .args = {dir.string(), std::to_string(rounds)},
            .output_dir = output,
        });
        ASSERT_TRUE(child) << child.error();
        children.push_back(std::move(*child));
    }
    for (auto& child : children) {
        const auto status = child.wait(std::chrono::seconds(120));
        ASSERT_TRUE(status) << "a contender hung";
        EXPECT_TRUE(status->ok()) << status->describe() << ": " << child.stderr_text();
    }
    // Two overlapping holders could read the same count and lose an increment, so the file would
    // end below 8 * 50 = 400. A contender that sees another holder also exits with 4, which the
    // status check above reports.
    EXPECT_EQ(read_file(dir / "counter"), std::to_string(processes * rounds) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "device.lock"));
}

} // namespace
