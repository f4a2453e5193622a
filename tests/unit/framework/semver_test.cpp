#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/semver.h"

namespace {

using framework::parse_semver;
using framework::SemVer;

TEST(SemVer, PackageVersionReadsAndPrintsBack) {
    const auto version = parse_semver("1.0.0");
    ASSERT_TRUE(version.has_value()) << version.error();
    EXPECT_EQ(*version, (SemVer{1, 0, 0, "", ""}));
    EXPECT_EQ(framework::to_string(*version), "1.0.0");
}

struct GoodCase {
    std::string text;
    SemVer version;
};

class SemVerGood : public testing::TestWithParam<GoodCase> {};

TEST_P(SemVerGood, ParsesAndPrintsTheSameText) {
    const auto version = parse_semver(GetParam().text);
    ASSERT_TRUE(version.has_value()) << GetParam().text << ": " << version.error();
    EXPECT_EQ(*version, GetParam().version);
    EXPECT_EQ(framework::to_string(*version), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, SemVerGood,
                         testing::ValuesIn(std::vector<GoodCase>{
                             {"0.0.0", {0, 0, 0, "", ""}},
                             {"10.20.30", {10, 20, 30, "", ""}},
                             {"1.2.3-rc.1", {1, 2, 3, "rc.1", ""}},
                             {"1.2.3+build.5", {1, 2, 3, "", "build.5"}},
                             {"1.2.3-alpha-1.0.x+001.sha-7", {1, 2, 3, "alpha-1.0.x", "001.sha-7"}},
                             {"1.0.0--", {1, 0, 0, "-", ""}},
                             {"18446744073709551615.0.0", {18446744073709551615u, 0, 0, "", ""}},
                         }));

class SemVerBad : public testing::TestWithParam<std::string> {};

TEST_P(SemVerBad, IsRefused) {
    EXPECT_FALSE(parse_semver(GetParam()).has_value()) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Table, SemVerBad,
                         testing::Values("", "1", "1.0", "1.0.", "1..0", ".1.0.0", "v1.0.0",
                                         " 1.0.0", "1.0.0 ", "1.0.0.15", "01.0.0", "1.00.0",
                                         "1.0.0x", "1.0.0-", "1.0.0+", "1.0.0-+b", "1.0.0-a..b",
                                         "1.0.0-01", "1.0.0-a_b", "1.0.0+a+b", "1.0.0+a..b",
                                         "1.0.-1", "1.0.0-\xc3\xa9", "-1.0.0",
                                         "18446744073709551616.0.0"));

TEST(SemVer, ErrorSaysWhatIsWrong) {
    EXPECT_EQ(parse_semver("1.0.0x").error(), "unexpected character after the version");
    EXPECT_EQ(parse_semver("1.0").error(), "expected \".\" before the patch version number");
    EXPECT_EQ(parse_semver("1.0.0-01").error(), "invalid pre-release");
}

} // namespace
