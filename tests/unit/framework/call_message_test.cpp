// Reading the forwarder's message out of the engine's value: only a string holding an address
// line is a call, and it is read whole.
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
    testing::Values(Row{"'https://a.test/\\n{\"cmd\":\"x\"}'", "{\"cmd\":\"x\"}",
                        "https://a.test/"},
                    // The first line feed ends the address; later ones belong to the call.
                    Row{"'u\\n{\"cmd\":\"x\\n\"}\\n'", "{\"cmd\":\"x\n\"}\n", "u"},
                    Row{"'\\n'", "", ""},
                    // A NUL does not end the text early: what follows it is still part of it.
                    Row{"'u\\n{\"cmd\":\"x\"}\\u0000junk'", "{\"cmd\":\"x\"}\0junk"s, "u"},
                    Row{"'u\\né\\u{1F600}'", "é\xF0\x9F\x98\x80", "u"},
                    Row{"'no line feed'", std::nullopt, ""}, Row{"null", std::nullopt, ""},
                    Row{"5", std::nullopt, ""}, Row{"({call: 'c', url: 'u'})", std::nullopt, ""},
                    Row{"({toString() { return 'u\\nc'; }})", std::nullopt, ""}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

} // namespace
