// The hand-off address: the continuation path taken from a start address, the query encoding,
// and the two put together.
#include "signin/url/handoff_url.h"
#include "signin/url/next_path.h"
#include "signin/url/percent_encode.h"

#include <kelvo/build_settings.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using kelvo::signin::handoff_url;
using kelvo::signin::percent_encode_unreserved;
using kelvo::signin::sanitize_next;

struct NextCase {
    const char* input;
    const char* expected;
};

TEST(SanitizeNext, KeepsOnlyAPathOnTheOwnOrigin) {
    const NextCase cases[] = {
        {"https://app.kelvo.ir/app/banking?standalone=1&sv=1.0.0.15",
         "/app/banking?standalone=1&sv=1.0.0.15"},
        {"https://app.kelvo.ir?x=1", "/?x=1"},
        {"https://app.kelvo.ir", "/"},
        {"https://app.kelvo.ir#top", "/#top"},
        {"", "/"},
        {" \t\n\u00a0\u3000", "/"},
        {"/app", "/app"},
        {"app/banking", "/banking"},
        {"//other/x", "/other/x"},
        {"///other/x", "/other/x"},
        {"https:////other/x", "/other/x"},
        {"word", "/"},
        {"mailto:someone", "/"},
        {"  https://app.kelvo.ir/a b  ", "/a b"},
        {"\u2003https://app.kelvo.ir/x\u2003", "/x"},
        // Only the first separator goes; one further on is part of the path.
        {"https://h/p?u=https://x/y", "/p?u=https://x/y"},
        {"https://h//evil.example/x", "/evil.example/x"},
        // Nothing is decoded or resolved.
        {"https://h/%2F%2Fx/../y", "/%2F%2Fx/../y"},
        {"https://h?a=/b", "/?a=/b"},
        {"/", "/"},
        {"//", "/"},
        {"?q", "/?q"},
        {"#f", "/#f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitize_next(c.input), c.expected) << "input: \"" << c.input << "\"";
}

TEST(PercentEncodeUnreserved, EscapesEveryByteButTheUnreservedOnes) {
    EXPECT_EQ(percent_encode_unreserved(""), "");
    EXPECT_EQ(percent_encode_unreserved("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percent_encode_unreserved("/?&=#%+ "), "%2F%3F%26%3D%23%25%2B%20");
    EXPECT_EQ(percent_encode_unreserved("\u00e9"), "%C3%A9");
    EXPECT_EQ(percent_encode_unreserved(std::string("\0\x7f\xff", 3)), "%00%7F%FF");
    EXPECT_EQ(percent_encode_unreserved("/app/banking?standalone=1&sv=1.0.0.15"),
              "%2Fapp%2Fbanking%3Fstandalone%3D1%26sv%3D1.0.0.15");
}

TEST(HandoffUrl, PutsTheEncodedTicketAndPathAfterTheSessionEndpoint) {
    const std::string base(kelvo::build::signin_base_url);
    EXPECT_EQ(handoff_url("Ab0-._~xyz", "/app/banking?standalone=1&sv=1.0.0.15"),
              base + "/api/sso/session?ticket=Ab0-._~xyz"
                     "&next=%2Fapp%2Fbanking%3Fstandalone%3D1%26sv%3D1.0.0.15");
    EXPECT_EQ(handoff_url("a+b/c=", "/"), base + "/api/sso/session?ticket=a%2Bb%2Fc%3D&next=%2F");
    EXPECT_EQ(handoff_url("t&next=/evil", "/#x"),
              base + "/api/sso/session?ticket=t%26next%3D%2Fevil&next=%2F%23x");
}

} // namespace
