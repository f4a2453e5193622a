// Argument decoding as a command meets it: a number read as an integer type is a whole number
// that type can hold, or the call fails with the argument error; other kinds keep the reader's
// own text.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/invoke.h"

namespace {

using nlohmann::json;

class NoReply final : public framework::ReplyChannel {
protected:
    void deliver(bool, std::string) override {}
};

framework::Invoke call_with(json args) {
    return framework::Invoke("kelvo_update_begin", std::nullopt, "https://app.example/",
                             std::move(args), std::make_shared<NoReply>(), nullptr);
}

// The call text as a page sends it, so numbers arrive as the reader parses them.
json value_of(const std::string& text) {
    return json::parse("{\"total\":" + text + "}");
}

std::string argument_error(const std::string& why) {
    return "invalid args `total` for command `kelvo_update_begin`: " + why;
}

constexpr const char* u64_range = "type must be an integer from 0 to 18446744073709551615, but is ";

struct U64Row {
    const char* text;
    std::optional<std::uint64_t> value; // nullopt: refused with `why`
    std::string why;
};

class UnsignedArgument : public testing::TestWithParam<U64Row> {};

TEST_P(UnsignedArgument, DecodesOnlyWholeNumbersInRange) {
    const U64Row& row = GetParam();
    auto call = call_with(value_of(row.text));
    auto required = call.require<std::uint64_t>("total");
    auto optional = call.optional<std::uint64_t>("total");
    if (row.value) {
        ASSERT_TRUE(required) << required.error();
        EXPECT_EQ(*required, *row.value);
        ASSERT_TRUE(optional) << optional.error();
        EXPECT_EQ(**optional, *row.value);
    } else {
        ASSERT_FALSE(required) << *required;
        EXPECT_EQ(required.error(), argument_error(row.why));
        ASSERT_FALSE(optional);
        EXPECT_EQ(optional.error(), argument_error(row.why));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnsignedArgument,
    testing::Values(U64Row{"0", 0, ""}, U64Row{"1048576", 1048576, ""},
                    U64Row{"18446744073709551615", UINT64_MAX, ""},
                    // A whole number written as a float is still that number.
                    U64Row{"1e3", 1000, ""}, U64Row{"2.0", 2, ""}, U64Row{"-0.0", 0, ""},
                    U64Row{"-1", std::nullopt, std::string(u64_range) + "-1"},
                    U64Row{"1.9", std::nullopt, std::string(u64_range) + "1.9"},
                    U64Row{"-0.5", std::nullopt, std::string(u64_range) + "-0.5"},
                    U64Row{"1e30", std::nullopt, std::string(u64_range) + "1e+30"},
                    // 2^64, one past the largest value.
                    U64Row{"18446744073709551616", std::nullopt,
                           std::string(u64_range) + "1.8446744073709552e+19"},
                    U64Row{"\"5\"", std::nullopt,
                           "[json.exception.type_error.302] type must be number, but is string"},
                    U64Row{"true", std::nullopt,
                           "[json.exception.type_error.302] type must be number, but is boolean"}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST(IntegerArgument, EachTypeHoldsOnlyItsOwnRange) {
    EXPECT_EQ(call_with(value_of("-2147483648")).require<std::int32_t>("total"), INT32_MIN);
    EXPECT_EQ(call_with(value_of("2147483648")).require<std::int32_t>("total").error(),
              argument_error("type must be an integer from -2147483648 to 2147483647, but is "
                             "2147483648"));
    EXPECT_EQ(call_with(value_of("-9.3e18")).require<std::int64_t>("total").error(),
              argument_error("type must be an integer from -9223372036854775808 to "
                             "9223372036854775807, but is -9.3e+18"));
    EXPECT_EQ(call_with(value_of("-9.2e18")).require<std::int64_t>("total"),
              std::int64_t(-9200000000000000000));
    EXPECT_EQ(call_with(value_of("256")).require<std::uint8_t>("total").error(),
              argument_error("type must be an integer from 0 to 255, but is 256"));
}

TEST(NumberArgument, FloatsAndOtherKindsKeepTheirReading) {
    EXPECT_EQ(call_with(value_of("1.5")).require<double>("total"), 1.5);
    EXPECT_EQ(call_with(value_of("1e300")).require<float>("total").error(),
              argument_error("type must be a number within the range of a 32-bit float, but is "
                             "1e+300"));
    auto absent = call_with(value_of("null")).optional<std::uint64_t>("total");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->has_value());
    EXPECT_EQ(call_with(json::object()).require<std::uint64_t>("total").error(),
              argument_error("command kelvo_update_begin missing required key total"));
}

} // namespace
