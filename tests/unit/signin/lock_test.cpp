#include "scoped_env.h"
#include "signin/store/lock.h"
#include "test_files.h"

#include <chrono>
#include <climits>
#include <optional>

#include <gtest/gtest.h>
#include <unistd.h>

using kelvo::signin::acquire_lock;
using kelvo::signin::LockError;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A lock file left by another holder, its modification time `age` in the past.
std::filesystem::path plant_lock(const std::filesystem::path& dir, std::chrono::seconds age) {
    const auto path = dir / "device.lock";
    write_file(path, "1\n");
    set_age(path, age);
    return path;
}

TEST(Lock, TakesAFreeLockAndWritesThePid) {
    const auto dir = scratch_dir();
    auto guard = acquire_lock(dir.path(), 3s);
    ASSERT_TRUE(guard) << guard.error().text;
    EXPECT_TRUE(guard->held());
    EXPECT_EQ(guard->path(), dir.path() / "device.lock");
    EXPECT_EQ(read_file(guard->path()), std::to_string(getpid()) + "\n");
    guard->release();
    EXPECT_FALSE(guard->held());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "device.lock"));
}

TEST(Lock, AFreshLockTimesOutAfterTheLimit) {
    const auto dir = scratch_dir();
    const auto planted = plant_lock(dir.path(), 5s);
    const auto start = Clock::now();
    const auto guard = acquire_lock(dir.path(), 3s);
    const auto waited = Clock::now() - start;
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Timeout);
    EXPECT_GE(waited, 3s);
    EXPECT_LT(waited, 30s);
    EXPECT_TRUE(std::filesystem::exists(planted)) << "a fresh lock is never removed";
}

TEST(Lock, ALockTurningStaleDuringTheWaitIsTaken) {
    const auto dir = scratch_dir();
    plant_lock(dir.path(), 19s);
    const auto start = Clock::now();
    auto guard = acquire_lock(dir.path(), 3s);
    const auto waited = Clock::now() - start;
    ASSERT_TRUE(guard) << guard.error().text;
    // It turns stale after a second by the wall clock; not before.
    EXPECT_GE(waited, 900ms);
    EXPECT_EQ(read_file(guard->path()), std::to_string(getpid()) + "\n");
}

TEST(Lock, AStaleLockIsRemovedWithoutWaiting) {
    // A zero limit allows no pause, so the stale file must go in the same attempt.
    const auto dir = scratch_dir();
    plant_lock(dir.path(), 25s);
    auto guard = acquire_lock(dir.path(), 0s);
    ASSERT_TRUE(guard) << guard.error().text;
    EXPECT_EQ(read_file(guard->path()), std::to_string(getpid()) + "\n");
}

TEST(Lock, ZeroLimitStillTriesOnce) {
    const auto dir = scratch_dir();
    {
        auto free_lock = acquire_lock(dir.path(), 0s);
        ASSERT_TRUE(free_lock) << free_lock.error().text;
    }
    plant_lock(dir.path(), 0s);
    const auto held = acquire_lock(dir.path(), 0s);
    ASSERT_FALSE(held);
    EXPECT_EQ(held.error().kind, LockError::Kind::Timeout);
}

TEST(Lock, AModificationTimeInTheFutureIsNotStale) {
    const auto dir = scratch_dir();
    // Set 30 s ahead, so even 21 s of real age later it would not yet count as stale.
    plant_lock(dir.path(), -30s);
    const auto guard = acquire_lock(dir.path(), 200ms);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Timeout);
    // Centuries ahead, where the age in nanoseconds no longer fits 64 bits.
    set_age(dir.path() / "device.lock", -std::chrono::seconds(400LL * 365 * 24 * 3600));
    EXPECT_FALSE(acquire_lock(dir.path(), 0s));
}

TEST(Lock, StalenessStartsAfterTwentySeconds) {
    // Well under 20 s old: held; past it: removed.
    const auto dir = scratch_dir();
    plant_lock(dir.path(), 15s);
    EXPECT_FALSE(acquire_lock(dir.path(), 0s));
    set_age(dir.path() / "device.lock", 21s);
    EXPECT_TRUE(acquire_lock(dir.path(), 0s));
}

TEST(Lock, TheDirectoryEndsOwnerOnly) {
    const auto scratch = scratch_dir();
    const auto dir = scratch.path() / "made";
    {
        auto guard = acquire_lock(dir, 0s);
        ASSERT_TRUE(guard) << guard.error().text;
        EXPECT_EQ(permission_bits(dir), 0700u);
    }
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    ASSERT_EQ(permission_bits(dir), 0777u);
    plant_lock(dir, 0s);
    // Also when the attempt itself times out: the directory was got past.
    EXPECT_FALSE(acquire_lock(dir, 0s));
    EXPECT_EQ(permission_bits(dir), 0700u);
}

TEST(Lock, ReleasingTwiceRemovesOnce) {
    const auto dir = scratch_dir();
    auto guard = acquire_lock(dir.path(), 0s);
    ASSERT_TRUE(guard) << guard.error().text;
    guard->release();
    // Another holder takes the lock; a second release must leave its file alone.
    auto other = acquire_lock(dir.path(), 0s);
    ASSERT_TRUE(other) << other.error().text;
    guard->release();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "device.lock"));
    EXPECT_TRUE(other->held());
}

TEST(Lock, DestroyingOrMovingTheGuardReleasesOnce) {
    const auto dir = scratch_dir();
    const auto lock_path = dir.path() / "device.lock";
    std::optional<kelvo::signin::LockGuard> moved;
    {
        auto guard = acquire_lock(dir.path(), 0s);
        ASSERT_TRUE(guard) << guard.error().text;
        moved.emplace(std::move(*guard));
        EXPECT_FALSE(guard->held());
        EXPECT_TRUE(moved->held());
    }
    EXPECT_TRUE(std::filesystem::exists(lock_path)) << "the moved-from guard holds nothing";
    moved.reset();
    EXPECT_FALSE(std::filesystem::exists(lock_path));
}

TEST(Lock, NotReentrant) {
    const auto dir = scratch_dir();
    auto first = acquire_lock(dir.path(), 0s);
    ASSERT_TRUE(first) << first.error().text;
    const auto second = acquire_lock(dir.path(), 100ms);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, LockError::Kind::Timeout);
}

TEST(Lock, ADirectoryThatCannotBeMadeIsAnIoError) {
    const auto scratch = scratch_dir();
    write_file(scratch.path() / "file", "");
    const auto guard = acquire_lock(scratch.path() / "file" / "dir", 3s);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Io);
    EXPECT_FALSE(guard.error().text.empty());
}

TEST(Lock, ALockFileThatCannotBeCreatedIsAnIoError) {
    // A directory whose path fits the system's limit, but not once "device.lock" is joined.
    const auto scratch = scratch_dir();
    auto dir = scratch.path();
    const std::string component(200, 'd');
    while (dir.string().size() + 1 + component.size() < PATH_MAX - 12) {
        dir /= component;
    }
    dir /= std::string(PATH_MAX - 12 - dir.string().size() - 1, 'e');
    ASSERT_LT(dir.string().size(), size_t{PATH_MAX});
    const auto guard = acquire_lock(dir, 3s);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Io);
    EXPECT_FALSE(guard.error().text.empty());
}

TEST(Lock, AStaleLockThatCannotBeRemovedCountsAsHeld) {
    // A directory in place of the lock file cannot be removed as a file; the limit still bounds
    // the wait.
    const auto dir = scratch_dir();
    std::filesystem::create_directory(dir.path() / "device.lock");
    set_age(dir.path() / "device.lock", 25s);
    const auto guard = acquire_lock(dir.path(), 100ms);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Timeout);
}

} // namespace
