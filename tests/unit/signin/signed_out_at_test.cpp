#include "signin/store/clock.h"
#include "signin/store/signed_out_at.h"
#include "test_files.h"

#include <limits>

#include <gtest/gtest.h>

using kelvo::signin::now_ms;
using kelvo::signin::read_signed_out_at;
using kelvo::signin::write_signed_out_at;

namespace {

struct MarkerCase {
    const char* name;
    std::string content;
    std::int64_t expected;
};

void PrintTo(const MarkerCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkerReading : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerReading, ReadsTheStoredValueOrZero) {
    const auto dir = scratch_dir();
    write_file(dir.path() / "signed-out-at", GetParam().content);
    EXPECT_EQ(read_signed_out_at(dir.path()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerReading,
    testing::Values(
        MarkerCase{"bare", "123", 123}, MarkerCase{"line_feed", "123\n", 123},
        MarkerCase{"spaces_and_crlf", "  123\r\n", 123}, MarkerCase{"two_spaces", "  1234\n", 1234},
        MarkerCase{"unicode_space",
                   "\u2003"
                   "77\u00a0",
                   77},
        MarkerCase{"negative", "-5\n", -5}, MarkerCase{"plus", "+7\n", 7},
        MarkerCase{"empty", "", 0}, MarkerCase{"lone_minus", "-", 0},
        MarkerCase{"lone_plus", "+", 0}, MarkerCase{"two_signs", "+-5", 0},
        MarkerCase{"sign_then_space", "- 5", 0},
        MarkerCase{"i64_max", "9223372036854775807\n", std::numeric_limits<std::int64_t>::max()},
        MarkerCase{"i64_min", "-9223372036854775808\n", std::numeric_limits<std::int64_t>::min()},
        MarkerCase{"one_past_i64_max", "9223372036854775808\n", 0},
        MarkerCase{"one_below_i64_min", "-9223372036854775809\n", 0},
        MarkerCase{"trailing_letter", "12a\n", 0}, MarkerCase{"fraction", "12.5\n", 0},
        MarkerCase{"two_numbers", "12 13\n", 0}, MarkerCase{"not_utf8", "12\xff\n", 0},
        MarkerCase{"leading_zeros", "007\n", 7},
        MarkerCase{"much_white_space", std::string(10000, ' ') + "5\n", 5},
        MarkerCase{"over_a_mebibyte", std::string(1 << 20, ' ') + "5", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkerReading, MissingFileOrDirectoryReadsZero) {
    const auto dir = scratch_dir();
    EXPECT_EQ(read_signed_out_at(dir.path()), 0);
    EXPECT_EQ(read_signed_out_at(dir.path() / "absent"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent")) << "readers never create";
}

TEST(MarkerReading, ADirectoryInPlaceOfTheFileReadsZero) {
    const auto dir = scratch_dir();
    std::filesystem::create_directory(dir.path() / "signed-out-at");
    EXPECT_EQ(read_signed_out_at(dir.path()), 0);
}

TEST(MarkerWriting, CreatesTheDirectoryAndWritesNow) {
    const auto scratch = scratch_dir();
    const auto dir = scratch.path() / "a" / "b";
    const std::int64_t before = now_ms();
    const auto written = write_signed_out_at(dir);
    const std::int64_t after = now_ms();
    ASSERT_TRUE(written) << written.error();
    EXPECT_GE(*written, before);
    EXPECT_LE(*written, after);
    EXPECT_EQ(read_file(dir / "signed-out-at"), std::to_string(*written) + "\n");
}

TEST(MarkerWriting, AFutureValueGrowsByOne) {
    const auto dir = scratch_dir();
    const std::int64_t future = now_ms() + 3'600'000;
    // Longer than what replaces it, so a write that does not truncate would leave a tail.
    write_file(dir.path() / "signed-out-at", "   " + std::to_string(future) + "   \n\n\n");
    const auto written = write_signed_out_at(dir.path());
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, future + 1);
    EXPECT_EQ(read_file(dir.path() / "signed-out-at"), std::to_string(future + 1) + "\n");
}

TEST(MarkerWriting, EveryWriteIsGreaterThanTheOneBefore) {
    const auto dir = scratch_dir();
    std::int64_t last = 0;
    for (int i = 0; i < 20; ++i) {
        const auto written = write_signed_out_at(dir.path());
        ASSERT_TRUE(written) << written.error();
        EXPECT_GT(*written, last);
        EXPECT_EQ(read_signed_out_at(dir.path()), *written);
        last = *written;
    }
}

TEST(MarkerWriting, AnUnreadableMarkerIsReplacedWithNow) {
    const auto dir = scratch_dir();
    write_file(dir.path() / "signed-out-at", "garbage");
    const std::int64_t before = now_ms();
    const auto written = write_signed_out_at(dir.path());
    ASSERT_TRUE(written) << written.error();
    EXPECT_GE(*written, before);
}

TEST(MarkerWriting, TheLargestValueDoesNotOverflow) {
    const auto dir = scratch_dir();
    write_file(dir.path() / "signed-out-at", "9223372036854775807\n");
    const auto written = write_signed_out_at(dir.path());
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, std::numeric_limits<std::int64_t>::max());
}

TEST(MarkerWriting, ADirectoryThatCannotBeMadeIsAnError) {
    const auto scratch = scratch_dir();
    write_file(scratch.path() / "file", "");
    EXPECT_FALSE(write_signed_out_at(scratch.path() / "file" / "dir"));
}

} // namespace
