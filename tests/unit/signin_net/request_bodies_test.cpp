// The request bodies byte for byte: the service compares them as they stand.
#include "signin/net/request_bodies.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvo::signin;

TEST(RequestBodies, AreCompactWithMembersInByteOrder) {
    EXPECT_EQ(client_session_body("tk-1"), R"({"ticket":"tk-1"})");
    EXPECT_EQ(ticket_body(), R"({"panel":"rilo-desktop"})");
    EXPECT_EQ(refresh_body("r/1+="), R"({"refreshToken":"r/1+="})");
    EXPECT_EQ(logout_body("r1"), R"({"everywhere":true,"refreshToken":"r1"})");
}

TEST(RequestBodies, EscapeWhatJsonStringsCannotHoldAsItIs) {
    EXPECT_EQ(refresh_body("a\"b\\c\nd\u00e9"), "{\"refreshToken\":\"a\\\"b\\\\c\\nd\u00e9\"}");
    EXPECT_EQ(client_session_body(std::string_view("\0", 1)), R"({"ticket":"\u0000"})");
}

TEST(RequestBodies, TextThatIsNotUtf8CannotBeSent) {
    EXPECT_EQ(client_session_body("\xff"), std::nullopt);
    EXPECT_EQ(refresh_body("a\xc3"), std::nullopt);
    EXPECT_EQ(logout_body("\xed\xa0\x80"), std::nullopt);
}

} // namespace
