// Reading the forwarder's message out of the engine's value: only an object with two string
// fields is a call, and each field is read whole.
#include <gtest/gtest.h>

#include <jsc/jsc.h>

#include "call_message.h"
#include "glib_handles/handles.h"

namespace {

using glib_handles::adopt;

struct Row {
    const char* script;
    std::optional<std::string> call; // nullopt: not a call message
    std::string url;
};

class CallMessage : public testing::TestWithParam<Row> {};

TEST_P(CallMessage, IsReadWholeOrRefused) {
    const Row& row = GetParam();
    auto context = adopt(jsc_context_new());
    auto value = adopt(jsc_context_evaluate(context.get(), row.script, -1));
    ASSERT_TRUE(value);
    auto message = framework::read_call_message(value.get());
    if (!row.call) {
        EXPECT_FALSE(message) << message->call;
        return;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->call, *row.call);
    EXPECT_EQ(message->url, row.url);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Rows, CallMessage,
    testing::Values(Row{"({call: '{\"cmd\":\"x\"}', url: 'https://a.test/'})", "{\"cmd\":\"x\"}",
                        "https://a.test/"},
                    // A NUL does not end the text early: what follows it is still part of it.
                    Row{"({call: '{\"cmd\":\"x\"}\\u0000junk', url: 'u'})",
                        "{\"cmd\":\"x\"}\0junk"s, "u"},
                    Row{"({call: 'é\\u{1F600}', url: ''})", "é\xF0\x9F\x98\x80", ""},
                    Row{"'text'", std::nullopt, ""}, Row{"null", std::nullopt, ""},
                    Row{"({url: 'u'})", std::nullopt, ""},
                    Row{"({call: 5, url: 'u'})", std::nullopt, ""},
                    Row{"({call: 'c', url: {toString() { return 'u'; }}})", std::nullopt, ""},
                    Row{"({call: 'c', get url() { throw new Error('no'); }})", std::nullopt, ""}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

} // namespace
