// The sharing switch, read from the environment at every call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "signin/switch.h"

namespace {

struct Row {
    const char* name;
    // Unset and empty are different states of the environment, so each has its own row, though
    // both leave sharing on.
    std::optional<std::string> value; // nothing: unset
    bool enabled;
};

class SwitchTest : public ::testing::TestWithParam<Row> {};

// Each case sets the variable for the whole process and removes it at the end, so that no value
// leaks into the next test.
TEST_P(SwitchTest, OnlyATrimmedZeroTurnsSharingOff) {
    const Row& row = GetParam();
    if (row.value)
        ::setenv("KELVO_SHARED_SIGNIN", row.value->c_str(), 1);
    else
        ::unsetenv("KELVO_SHARED_SIGNIN");
    EXPECT_EQ(kelvo::signin::shared_signin_enabled(), row.enabled);
    ::unsetenv("KELVO_SHARED_SIGNIN");
}

// After trimming, the value must be exactly one zero: 00 does not count. Trimming covers Unicode
// spaces such as the no-break and ideographic space, but a byte that is not UTF-8 is no space, so
// it stays and sharing remains on.
INSTANTIATE_TEST_SUITE_P(
    Values, SwitchTest,
    ::testing::Values(Row{"Unset", std::nullopt, true}, Row{"Zero", "0", false},
                      Row{"ZeroInSpaces", " 0 ", false}, Row{"ZeroAndLineFeed", "0\n", false},
                      Row{"ZeroInTabAndNoBreakSpace", "\t0\u00a0", false},
                      Row{"ZeroInIdeographicSpace", "\u30000", false}, Row{"Empty", "", true},
                      Row{"SpacesOnly", "   ", true}, Row{"DoubleZero", "00", true},
                      Row{"False", "false", true}, Row{"Off", "off", true}, Row{"One", "1", true},
                      Row{"ZeroAfterAByteThatIsNotUtf8",
                          "\xff"
                          "0",
                          true},
                      Row{"ZeroBeforeAByteThatIsNotUtf8", "0\xff", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two values within one process: a result remembered from the first call would fail the second
// check.
TEST(SwitchReading, IsReadAnewAtEveryCall) {
    ::setenv("KELVO_SHARED_SIGNIN", "0", 1);
    EXPECT_FALSE(kelvo::signin::shared_signin_enabled());
    ::setenv("KELVO_SHARED_SIGNIN", "1", 1);
    EXPECT_TRUE(kelvo::signin::shared_signin_enabled());
    ::unsetenv("KELVO_SHARED_SIGNIN");
}

} // namespace
