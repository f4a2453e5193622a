// An argument that is empty once trimmed ends a worker before it takes the lock or sends
// anything: no directory, no lock file, one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "signin/workers.h"
#include "stderr_capture.h"

namespace {

using namespace kelvo::signin;

struct Row {
    const char* name;
    const char* argument;
};

class EmptyArgumentTest : public ::testing::TestWithParam<Row> {
protected:
    // Two levels that the test itself never creates, so anything found there was made by a worker.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("kelvo-signin-unit-" + std::to_string(::getpid())) / "never";
};

// Each worker gets its own block and capture, so its text holds one worker's output only and
// standard error is restored before the next begins.
TEST_P(EmptyArgumentTest, MintSaysBadTokenAndAdoptBadTicketWithoutALock) {
    {
        StderrCapture capture;
        auto minted = mint_worker(dir, GetParam().argument);
        // The error may be read only once the result is known to be a failure, so this check has
        // to end the test.
        ASSERT_FALSE(minted);
        EXPECT_EQ(minted.error(), "bad-token");
        // The whole text is compared, which also rules out a second line about the lock or the
        // service.
        EXPECT_EQ(capture.text(), "[kelvo-signin] mint: bad-token\n");
    }
    {
        StderrCapture capture;
        auto adopted = adopt_worker(dir, GetParam().argument);
        ASSERT_FALSE(adopted);
        EXPECT_EQ(adopted.error(), "bad-ticket");
        EXPECT_EQ(capture.text(), "[kelvo-signin] adopt: bad-ticket\n");
    }
    // Checks the parent, so a worker that had created only the upper level would be caught as
    // well.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path()));
}

// The arguments are blank in different ways, including a no-break space, so trimming ASCII spaces
// alone would not be enough.
INSTANTIATE_TEST_SUITE_P(Values, EmptyArgumentTest,
                         ::testing::Values(Row{"Empty", ""}, Row{"Spaces", "    "},
                                           Row{"LineFeeds", "\n\n"},
                                           Row{"TabsAndNoBreakSpace", "\t\u00a0\t"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
