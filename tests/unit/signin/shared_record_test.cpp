/*
 * Checks how a sign-in record is made, written as JSON and read back. Two tables of named cases
 * drive the parameterized tests, one for SharedRecord::make() and one for
 * SharedRecord::from_json(), and each case says whether a record must result. Plain tests between
 * them fix the exact text of to_json() and the round trip through both directions. Making and
 * reading both apply limits to the user id and token, while to_json() writes whatever the fields
 * hold.
 */
#include "signin/store/clock.h"
#include "signin/store/shared_record.h"

#include <gtest/gtest.h>

using kelvo::signin::now_ms;
using kelvo::signin::SharedRecord;

namespace {

const std::string good_user = "user_42-A";
// Holds each punctuation character the cases accept in a token, so rejecting any one of them
// breaks the "good" case.
const std::string good_token = "abcDEF0123456789+-./=_~";

struct MakeCase {
    const char* name;
    std::string user_id;
    std::string token;
    bool accepted;
};

// GoogleTest finds this overload by argument type and uses it to describe a case; without it the
// description would be a dump of the struct's raw bytes.
void PrintTo(const MakeCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordMaking : public testing::TestWithParam<MakeCase> {};

TEST_P(RecordMaking, AcceptsOnlyValidUserIdsAndTokens) {
    const auto& c = GetParam();
    // The clock is read before and after make(), so updated_at must fall between the two readings.
    // Both bounds are inclusive because all three can land in the same millisecond.
    const std::int64_t before = now_ms();
    const auto record = SharedRecord::make(c.user_id, c.token);
    ASSERT_EQ(record.has_value(), c.accepted);
    if (record) {
        EXPECT_EQ(record->v, 1);
        EXPECT_EQ(record->user_id, c.user_id);
        EXPECT_EQ(record->refresh_token, c.token);
        EXPECT_GE(record->updated_at, before);
        EXPECT_LE(record->updated_at, now_ms());
    }
}

// The length cases sit on both sides of each limit: 64 and 65 bytes for the user id, 16 and 15 as
// well as 4096 and 4097 for the token. The tokens with one odd character are at least 17 bytes
// long, so it is the character that rejects them and not the length. The generated names may hold
// only letters, digits and underscores and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordMaking,
    testing::Values(MakeCase{"good", good_user, good_token, true},
                    MakeCase{"user_id_64_bytes", std::string(64, 'u'), good_token, true},
                    MakeCase{"user_id_65_bytes", std::string(65, 'u'), good_token, false},
                    MakeCase{"user_id_empty", "", good_token, false},
                    MakeCase{"user_id_dot", "a.b", good_token, false},
                    MakeCase{"user_id_space", "a b", good_token, false},
                    MakeCase{"user_id_not_trimmed", " ab", good_token, false},
                    MakeCase{"user_id_non_ascii_letter", "caf\u00e9", good_token, false},
                    MakeCase{"user_id_nul", std::string("a\0b", 3), good_token, false},
                    MakeCase{"token_15_bytes", good_user, std::string(15, 't'), false},
                    MakeCase{"token_16_bytes", good_user, std::string(16, 't'), true},
                    MakeCase{"token_4096_bytes", good_user, std::string(4096, 't'), true},
                    MakeCase{"token_4097_bytes", good_user, std::string(4097, 't'), false},
                    MakeCase{"token_equals_inside", good_user, "abcdefgh=ijklmnop", true},
                    MakeCase{"token_space", good_user, "abcdefgh ijklmnop", false},
                    MakeCase{"token_comma", good_user, "abcdefgh,ijklmnop", false},
                    MakeCase{"token_quote", good_user, "abcdefgh\"ijklmnop", false},
                    MakeCase{"token_non_ascii", good_user, "abcdefgh\u00e9ijklmnop", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordJson, IsCompactInKeyOrder) {
    // Built field by field, the record skips make(), so a token of 7 bytes is possible here. The
    // expected text also fixes that "/" is written without a backslash.
    const SharedRecord record{
        .v = 1, .user_id = "u-1", .refresh_token = "tok/en=", .updated_at = 1735000000123};
    EXPECT_EQ(record.to_json(),
              R"({"v":1,"user_id":"u-1","refresh_token":"tok/en=","updated_at":1735000000123})");
}

TEST(RecordJson, RoundTrips) {
    const auto record = SharedRecord::make(good_user, good_token);
    ASSERT_TRUE(record);
    const auto back = SharedRecord::from_json(record->to_json());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user_id, good_user);
    EXPECT_EQ(back->refresh_token, good_token);
    EXPECT_EQ(back->updated_at, record->updated_at);
}

// Neither value would pass make(), yet the output must still be valid JSON: the quote and the
// backslash each gain a backslash, and the negative time is written as it is.
TEST(RecordJson, EscapesWhatARecordBuiltByHandMayHold) {
    const SharedRecord record{.v = 1, .user_id = "a\"b", .refresh_token = "c\\d", .updated_at = -1};
    EXPECT_EQ(record.to_json(),
              R"({"v":1,"user_id":"a\"b","refresh_token":"c\\d","updated_at":-1})");
}

// The time defaults to 0, which is also what from_json() gives when the member is absent, so such
// cases leave it out. For a rejected text it is not looked at.
struct ReadCase {
    const char* name;
    std::string text;
    bool is_record;
    std::int64_t updated_at = 0;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordReading : public testing::TestWithParam<ReadCase> {};

// The accepted texts all carry the same user id and token, so only the time varies from case to
// case.
TEST_P(RecordReading, FollowsTheRules) {
    const auto& c = GetParam();
    const auto record = SharedRecord::from_json(c.text);
    ASSERT_EQ(record.has_value(), c.is_record) << c.text;
    if (record) {
        EXPECT_EQ(record->v, 1);
        EXPECT_EQ(record->user_id, "u1");
        EXPECT_EQ(record->refresh_token, "0123456789abcdef");
        EXPECT_EQ(record->updated_at, c.updated_at);
    }
}

// The members of a good record around one changed or added part.
std::string with(const std::string& v, const std::string& rest = "") {
    // The version goes in as raw JSON, so a case can pass 1.0, null or a quoted "1". The rest must
    // bring its own leading comma, as it lands directly before the closing brace.
    return R"({"v":)" + v + R"(,"user_id":"u1","refresh_token":"0123456789abcdef")" + rest + "}";
}

// Unknown members are skipped, even with repeated names inside them, but a name repeated at the
// top level rejects the text. The array form lists version, user id, token and an optional time,
// so three or four elements are accepted and two or five are not. Numbers must be plain integers:
// 1.0 and 1e0 are refused as a version, and 9223372036854775807 is the last time that fits 64
// signed bits. The case with 100000 nested arrays requires skipping that does not run out of
// stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReading,
    testing::Values(
        ReadCase{"compact", with("1", R"(,"updated_at":5)"), true, 5},
        ReadCase{"white_space_around", " \t\r\n" + with("1", R"(,"updated_at":5)") + "\n ", true,
                 5},
        ReadCase{"white_space_inside",
                 "{ \"user_id\" : \"u1\" ,\n \"v\" : 1, \"refresh_token\":\"0123456789abcdef\" }",
                 true},
        ReadCase{"no_updated_at", with("1"), true, 0},
        ReadCase{"negative_updated_at", with("1", R"(,"updated_at":-7)"), true, -7},
        ReadCase{"largest_updated_at", with("1", R"(,"updated_at":9223372036854775807)"), true,
                 9223372036854775807},
        ReadCase{"extra_member", with("1", R"(,"extra":{"v":2,"v":3},"more":[null])"), true},
        ReadCase{"escaped_user_id",
                 R"({"v":1,"user_id":"\u0075\u0031","refresh_token":"0123456789abcdef"})", true},
        ReadCase{"deeply_nested_extra_member",
                 with("1", R"(,"x":)" + std::string(100000, '[') + std::string(100000, ']')), true},
        ReadCase{"array_form", R"([1,"u1","0123456789abcdef",9])", true, 9},
        ReadCase{"array_form_without_updated_at", R"([1,"u1","0123456789abcdef"])", true},
        ReadCase{"v_2", with("2"), false}, ReadCase{"v_0", with("0"), false},
        ReadCase{"v_256", with("256"), false}, ReadCase{"v_negative", with("-1"), false},
        ReadCase{"v_float", with("1.0"), false}, ReadCase{"v_exponent", with("1e0"), false},
        ReadCase{"v_string", with("\"1\""), false}, ReadCase{"v_null", with("null"), false},
        ReadCase{"v_missing", R"({"user_id":"u1","refresh_token":"0123456789abcdef"})", false},
        ReadCase{"user_id_missing", R"({"v":1,"refresh_token":"0123456789abcdef"})", false},
        ReadCase{"token_missing", R"({"v":1,"user_id":"u1"})", false},
        ReadCase{"user_id_number", R"({"v":1,"user_id":1,"refresh_token":"0123456789abcdef"})",
                 false},
        ReadCase{"user_id_empty", R"({"v":1,"user_id":"","refresh_token":"0123456789abcdef"})",
                 false},
        ReadCase{"user_id_65_bytes",
                 R"({"v":1,"user_id":")" + std::string(65, 'u') +
                     R"(","refresh_token":"0123456789abcdef"})",
                 false},
        ReadCase{"user_id_dot", R"({"v":1,"user_id":"u.1","refresh_token":"0123456789abcdef"})",
                 false},
        ReadCase{"token_15_bytes", R"({"v":1,"user_id":"u1","refresh_token":"0123456789abcde"})",
                 false},
        ReadCase{"token_space", R"({"v":1,"user_id":"u1","refresh_token":"01234567 9abcdef"})",
                 false},
        ReadCase{"updated_at_float", with("1", R"(,"updated_at":5.0)"), false},
        ReadCase{"updated_at_string", with("1", R"(,"updated_at":"5")"), false},
        ReadCase{"updated_at_null", with("1", R"(,"updated_at":null)"), false},
        ReadCase{"updated_at_past_i64", with("1", R"(,"updated_at":9223372036854775808)"), false},
        ReadCase{"duplicate_user_id", with("1", R"(,"user_id":"u1")"), false},
        ReadCase{"duplicate_extra_member", with("1", R"(,"x":1,"x":1)"), false},
        ReadCase{"second_object_after", with("1") + with("1"), false},
        ReadCase{"trailing_garbage", with("1") + "x", false},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF" + with("1"), false},
        ReadCase{"comment", "/**/" + with("1"), false},
        ReadCase{"not_utf8",
                 R"({"v":1,"user_id":"u1","refresh_token":"0123456789abcdef","x":"\xff"})", false},
        ReadCase{"array_too_long", R"([1,"u1","0123456789abcdef",9,0])", false},
        ReadCase{"array_too_short", R"([1,"u1"])", false}, ReadCase{"string", R"("u1")", false},
        ReadCase{"empty", "", false}, ReadCase{"null", "null", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
