// The sign-in directory may fall back to a temporary directory every local user can write to;
// one that another user made, or a symbolic link put there, must not be used.
#include "scoped_env.h"
#include "signin/store/lock.h"
#include "signin/store/signed_out_at.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

using kelvo::signin::acquire_lock;
using kelvo::signin::LockError;
using kelvo::signin::read_signed_out_at;
using kelvo::signin::write_signed_out_at;
using namespace std::chrono_literals;

namespace {

// Offers a symbolic link to a directory that already holds a marker of 42, so a read that followed
// the link would give 42 and not 0. The target is open to everyone, which makes a permission
// change through the link visible. KELVO_SIGNIN_DIR is unset because naming a directory there
// changes how it is treated, as the last test shows.
class PlantedDir : public testing::Test {
protected:
    void SetUp() override {
        env_.set("KELVO_SIGNIN_DIR", std::nullopt);
        real_ = scratch_.path() / "real";
        link_ = scratch_.path() / "kelvo-signin-link";
        std::filesystem::create_directory(real_);
        std::filesystem::permissions(real_, std::filesystem::perms::all);
        std::filesystem::create_directory_symlink(real_, link_);
        write_file(real_ / "signed-out-at", "42\n");
    }

    ScopedEnv env_;
    harness::TempDir scratch_ = scratch_dir();
    std::filesystem::path real_, link_;
};

TEST_F(PlantedDir, ASymbolicLinkIsRefusedByTheLockAndTheWriterAndReadsAsNoMarker) {
    const auto guard = acquire_lock(link_, 0s);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Io);
    EXPECT_FALSE(std::filesystem::exists(real_ / "device.lock"));
    EXPECT_EQ(permission_bits(real_), 0777u) << "the link's target keeps its permissions";

    EXPECT_EQ(read_signed_out_at(link_), 0);
    EXPECT_FALSE(write_signed_out_at(link_));
    EXPECT_EQ(read_file(real_ / "signed-out-at"), "42\n");
}

TEST_F(PlantedDir, ADirectoryOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    const auto foreign = scratch_.path() / "foreign";
    std::filesystem::create_directory(foreign);
    write_file(foreign / "signed-out-at", "42\n");
    // The marker is written before the directory changes hands, so a result of 0 below comes from
    // the refusal and not from a missing file. Root could read and write here regardless, so only
    // the ownership check can refuse.
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);

    const auto guard = acquire_lock(foreign, 0s);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().kind, LockError::Kind::Io);
    EXPECT_FALSE(std::filesystem::exists(foreign / "device.lock"));
    EXPECT_EQ(read_signed_out_at(foreign), 0);
    EXPECT_FALSE(write_signed_out_at(foreign));
    EXPECT_EQ(read_file(foreign / "signed-out-at"), "42\n");
}

// The same link that is refused above is followed once the variable names it. The lock file and
// the new marker are looked for through the real directory, to show that the writes went through
// the link.
TEST_F(PlantedDir, TheDirectoryNamedByKelvoSigninDirIsUsedAsGiven) {
    env_.set("KELVO_SIGNIN_DIR", link_.string());
    EXPECT_EQ(read_signed_out_at(link_), 42);
    auto guard = acquire_lock(link_, 0s);
    ASSERT_TRUE(guard) << guard.error().text;
    EXPECT_TRUE(std::filesystem::exists(real_ / "device.lock"));
    const auto written = write_signed_out_at(link_);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(read_signed_out_at(real_), *written);
}

} // namespace
