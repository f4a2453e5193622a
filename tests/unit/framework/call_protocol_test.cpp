// The bridge's call protocol on its own: which texts are calls, what payload each carries, and
// the reply texts the page API reads.
#include <gtest/gtest.h>

#include "call_protocol.h"

namespace {

using nlohmann::json;
using namespace std::string_literals;

// `levels` arrays nested inside the call object, which is one level itself.
std::string call_nested(int levels) {
    return "{\"cmd\":\"x\",\"args\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

struct Row {
    std::string name;
    std::string text;
    // Expected: nothing for "malformed command call"; otherwise the command and the payload,
    // a JSON value or (for a bytes payload) the bytes.
    std::optional<std::string> command;
    framework::Payload payload = json::object();
};

class CallProtocol : public testing::TestWithParam<Row> {};

TEST_P(CallProtocol, ReadsTheCallOrRefusesIt) {
    const Row& row = GetParam();
    auto call = framework::parse_call(row.text);
    if (!row.command) {
        ASSERT_FALSE(call) << call->command;
        EXPECT_EQ(call.error(), "malformed command call");
        return;
    }
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->command, *row.command);
    EXPECT_EQ(call->payload, row.payload);
    // Kinds too, which == on numbers does not compare.
    if (auto* value = std::get_if<json>(&call->payload)) {
        EXPECT_EQ(value->dump(), std::get<json>(row.payload).dump());
    }
}

std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> b) {
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CallProtocol,
    testing::Values(
        Row{"ArgsObject", R"({"id":"a:1","cmd":"tts_speak","args":{"text":"hi"}})", "tts_speak",
            json{{"text", "hi"}}},
        Row{"NoArgsIsAnEmptyObject", R"({"cmd":"x"})", "x"},
        Row{"ArgsOfAnyKind", R"({"cmd":"x","args":"hello"})", "x", json("hello")},
        Row{"NullArgs", R"({"cmd":"x","args":null})", "x", json(nullptr)},
        Row{"EmptyCommandName", R"({"cmd":""})", ""},
        Row{"RepeatedKeyKeepsTheLast", R"({"cmd":"x","args":{"a":1,"a":2}})", "x", json{{"a", 2}}},
        // Numbers keep their kind: whole non-negative ones unsigned, beyond 64 bits a float.
        Row{"Numbers", R"({"cmd":"x","args":[0,-1,1.5,18446744073709551615,18446744073709551616]})",
            "x", json::parse("[0,-1,1.5,18446744073709551615,1.8446744073709552e19]")},
        Row{"UnknownKeysIgnored", R"({"cmd":"x","extra":[1,2],"args":{}})", "x"},
        // Not an object.
        Row{"Array", R"(["cmd","x"])", std::nullopt}, Row{"String", R"("x")", std::nullopt},
        Row{"Null", "null", std::nullopt}, Row{"Empty", "", std::nullopt},
        Row{"Unfinished", R"({"cmd":"x")", std::nullopt},
        Row{"TrailingText", R"({"cmd":"x"} {"cmd":"y"})", std::nullopt},
        Row{"TrailingNul", "{\"cmd\":\"x\"}\0junk"s, std::nullopt},
        // `cmd` missing or not a string.
        Row{"NoCmd", R"({"args":{}})", std::nullopt},
        Row{"CmdNumber", R"({"cmd":5})", std::nullopt},
        Row{"CmdNull", R"({"cmd":null})", std::nullopt},
        Row{"CmdArray", R"({"cmd":["x"]})", std::nullopt},
        // Bytes payloads: base64 text, which wins over args; a bytes value of another kind is
        // not a bytes payload.
        Row{"Bytes", R"({"cmd":"x","bytes":"AAH/"})", "x", bytes({0, 1, 255})},
        Row{"EmptyBytes", R"({"cmd":"x","bytes":""})", "x", bytes({})},
        Row{"BytesWinOverArgs", R"({"cmd":"x","bytes":"AQ==","args":{"a":1}})", "x", bytes({1})},
        Row{"BytesNotAString", R"({"cmd":"x","bytes":[1,2],"args":{"a":1}})", "x", json{{"a", 1}}},
        // Nesting: 128 levels in all are read, 129 are refused unread.
        Row{"Nested128", call_nested(127), "x",
            json::parse(std::string(127, '[') + std::string(127, ']'))},
        Row{"Nested129", call_nested(128), std::nullopt},
        Row{"Nested129Objects",
            "{\"cmd\":\"x\",\"args\":" +
                [] {
                    std::string s;
                    for (int i = 0; i < 128; ++i)
                        s += "{\"a\":";
                    return s + "1" + std::string(128, '}');
                }() +
                "}",
            std::nullopt},
        // Brackets inside strings are text, escaped quotes included.
        Row{"BracketsInAString", R"({"cmd":"x","args":{"s":")" + std::string(300, '[') + R"("}})",
            "x", json{{"s", std::string(300, '[')}}},
        Row{"BracketsAfterAnEscapedQuote",
            R"({"cmd":"x","args":{"s":"\")" + std::string(300, '{') + R"(\\"}})", "x",
            json{{"s", "\"" + std::string(300, '{') + "\\"}}},
        // Surrogates: a pair is one character; a lone one is not text the reader accepts.
        Row{"SurrogatePair", R"({"cmd":"x","args":{"s":"\ud83d\ude00"}})", "x",
            json{{"s", "\xF0\x9F\x98\x80"}}},
        Row{"LoneHighSurrogate", R"({"cmd":"x","args":{"s":"\ud800"}})", std::nullopt},
        Row{"LoneLowSurrogate", R"({"cmd":"x","args":{"s":"a\udc00b"}})", std::nullopt},
        Row{"LoneSurrogateInCmd", R"({"cmd":"\ud800"})", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(CallProtocol, NestingCountsOnlyBracketsOutsideStrings) {
    EXPECT_TRUE(framework::nesting_within("[[]]", 2));
    EXPECT_FALSE(framework::nesting_within("[[[]]]", 2));
    EXPECT_TRUE(framework::nesting_within(R"(["[[[[", "\"[[[["])", 1));
}

TEST(CallProtocol, RepliesAreTheTextThePageApiReads) {
    EXPECT_EQ(framework::success_reply("null"), R"({"ok":true,"value":null})");
    EXPECT_EQ(framework::success_reply(framework::json_text(json{{"a", "é"}})),
              R"({"ok":true,"value":{"a":"é"}})");
    EXPECT_EQ(framework::failure_reply("Command x not found"),
              R"({"ok":false,"error":"Command x not found"})");
    EXPECT_EQ(framework::failure_reply("say \"no\"\n"), R"({"ok":false,"error":"say \"no\"\n"})");
    // Bytes that are not UTF-8 are replaced, so the reply is always text the page can parse.
    EXPECT_EQ(framework::failure_reply("bad \xFF end"),
              "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD end\"}");
    EXPECT_EQ(framework::json_text(json("\xC3")), "\"\xEF\xBF\xBD\"");
}

} // namespace
