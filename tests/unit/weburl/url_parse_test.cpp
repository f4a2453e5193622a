// Parser behaviour the web-platform-tests data does not show: byte-level input, size, round trips.

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "weburl/url.h"

namespace {

// One malformed UTF-8 input and the label it is reported under. The name also becomes the test's
// name suffix, so it must be unique within the suite and hold just letters, digits and
// underscores.
struct BadInput {
    const char* name;
    std::string input;
};

// GoogleTest finds this by argument-dependent lookup. Printing the name keeps the raw malformed
// bytes out of the test output.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class InvalidUtf8 : public testing::TestWithParam<BadInput> {};

// The exact error matters: the input "\xff" has no scheme either, yet the encoding must be what is
// reported.
TEST_P(InvalidUtf8, IsAParseFailure) {
    const auto result = weburl::parse(GetParam().input);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), weburl::ParseError::invalid_utf8);
}

// A valid base must not rescue a malformed input. The last check swaps the roles: "x" is a fine
// relative reference, so the failure there has to come from the bad bytes in the base string.
TEST_P(InvalidUtf8, FailsAgainstABaseToo) {
    const auto base = weburl::parse("https://app.example.test/dir/");
    ASSERT_TRUE(base.has_value());
    EXPECT_FALSE(weburl::parse(GetParam().input, &*base).has_value());
    EXPECT_FALSE(weburl::parse("x", GetParam().input).has_value());
}

// The sequences cover the different ways UTF-8 can be malformed. C0 AF and E0 80 AF are overlong
// spellings of U+002F, the slash; ED A0 80 would be the surrogate U+D800; F4 90 80 80 would be
// U+110000, one past the last code point. E2 82 lacks its third byte, once at the end of the input
// and once before an "x". The remaining cases move a bad byte through host, scheme position, query
// and fragment.
INSTANTIATE_TEST_SUITE_P(
    Bytes, InvalidUtf8,
    testing::Values(BadInput{"lone_ff", "\xff"},
                    BadInput{"continuation_only", "https://a.test/\x80"},
                    BadInput{"overlong_slash", "https://a.test/\xc0\xaf"},
                    BadInput{"overlong_three_byte", "https://a.test/\xe0\x80\xaf"},
                    BadInput{"surrogate", "https://a.test/\xed\xa0\x80"},
                    BadInput{"past_unicode", "https://a.test/\xf4\x90\x80\x80"},
                    BadInput{"truncated_at_end", "https://a.test/\xe2\x82"},
                    BadInput{"truncated_before_ascii", "https://a.test/\xe2\x82x"},
                    BadInput{"in_host", "https://a\xfe.test/"},
                    BadInput{"in_scheme_position", "\xc3(https://a.test/"},
                    BadInput{"in_query", "https://a.test/?q=\xc3"},
                    BadInput{"in_fragment", "https://a.test/#\xf0\x9f\x98"}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// Each UTF-8 byte becomes one escape with upper-case digits: U+20AC is E2 82 AC, hence %E2%82%AC.
// The path, query and fragment are each covered by a character of their own.
TEST(UrlParse, WellFormedMultiByteTextIsEncoded) {
    const auto url = weburl::parse("https://a.test/\xe2\x82\xac?\xf0\x9f\x98\x80#\xc3\xa9");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), "https://a.test/%E2%82%AC?%F0%9F%98%80#%C3%A9");
}

// The input is plain ASCII here, so the error is invalid_host and not invalid_utf8. A host is
// percent-decoded before it is checked, which exposes the byte FF; a path keeps its escape as
// written, down to the lower-case digits.
TEST(UrlParse, PercentEncodedBytesThatAreNotUtf8FailInTheHostOnly) {
    const auto host = weburl::parse("https://%ff.test/");
    ASSERT_FALSE(host.has_value());
    EXPECT_EQ(host.error(), weburl::ParseError::invalid_host);

    const auto path = weburl::parse("https://a.test/%ff");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->pathname(), "/%ff");
}

TEST(UrlParse, NulBytesAreDataNotTerminators) {
    const std::string input("https://a.test/x\0y", 18);
    const auto url = weburl::parse(input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->pathname(), "/x%00y");
    EXPECT_FALSE(weburl::parse(std::string("https://a\0b.test/", 17)).has_value());
}

// With no port in the text, port_number() is empty and does not report the scheme's default of
// 443. The dots in the query value have no effect on the host.
TEST(UrlParse, PanelAddress) {
    const auto url = weburl::parse("https://app.kelvo.test/app/banking?standalone=1&sv=1.0.0.15");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->origin(), "https://app.kelvo.test");
    EXPECT_EQ(url->hostname(), "app.kelvo.test");
    EXPECT_EQ(url->port_number(), std::nullopt);
    EXPECT_EQ(url->pathname(), "/app/banking");
    EXPECT_EQ(url->search(), "?standalone=1&sv=1.0.0.15");
}

// An address and its expected origin, where the string "null" stands for an opaque origin.
struct OriginCase {
    const char* input;
    const char* origin;
};

void PrintTo(const OriginCase& c, std::ostream* os) {
    *os << c.input;
}

class Origin : public testing::TestWithParam<OriginCase> {};

TEST_P(Origin, IsSerialisedAsTheUrlApiGivesIt) {
    const auto url = weburl::parse(GetParam().input);
    ASSERT_TRUE(url.has_value()) << GetParam().input;
    EXPECT_EQ(url->origin(), GetParam().origin) << GetParam().input;
}

// A default port is dropped (443 for https, 80 for http) and other ports stay. A blob address
// takes the origin of the address inside it, but just for http and https: ws, file and a nested
// blob give "null". So do file, data and schemes the URL standard does not treat as special, even
// with a host.
INSTANTIATE_TEST_SUITE_P(
    Schemes, Origin,
    testing::Values(OriginCase{"https://A.Test:443/x", "https://a.test"},
                    OriginCase{"https://a.test:8443/x", "https://a.test:8443"},
                    OriginCase{"http://[::1]:80/", "http://[::1]"},
                    OriginCase{"ws://a.test:81/", "ws://a.test:81"},
                    OriginCase{"ftp://a.test/", "ftp://a.test"},
                    OriginCase{"file:///etc/passwd", "null"},
                    OriginCase{"file://host/share", "null"},
                    OriginCase{"blob:https://a.test:8443/uuid", "https://a.test:8443"},
                    OriginCase{"blob:http://a.test/uuid", "http://a.test"},
                    OriginCase{"blob:ws://a.test/uuid", "null"},
                    OriginCase{"blob:file:///x", "null"},
                    OriginCase{"blob:blob:https://a.test/", "null"},
                    OriginCase{"data:text/plain,x", "null"}, OriginCase{"sc://a.test/", "null"}));

// The base "not a base" has no scheme, so it cannot be parsed and the whole call fails. In the
// good case "d" is dropped from /b/c/d, ".." removes "c", and "x" lands in /b/.
TEST(UrlParse, StringBaseMustParse) {
    const auto bad_base = weburl::parse("/x", "not a base");
    ASSERT_FALSE(bad_base.has_value());
    const auto good = weburl::parse("../x?y", "https://a.test/b/c/d");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->href(), "https://a.test/b/x?y");
}

// The opaque flag goes to parse_host as its second argument and selects how the same text is read:
// "a%2fb" fails as a domain but is kept as written when opaque.
struct HostCase {
    const char* input;
    bool opaque;
    const char* serialised; // nullptr when the host parser fails
};

void PrintTo(const HostCase& c, std::ostream* os) {
    *os << c.input << (c.opaque ? " (opaque)" : "");
}

class HostParser : public testing::TestWithParam<HostCase> {};

TEST_P(HostParser, SerialisesOrFails) {
    const auto& c = GetParam();
    const auto host = weburl::parse_host(c.input, c.opaque);
    // Null and "" are different expectations: an empty opaque host succeeds and serialises as "",
    // while an empty domain fails.
    if (c.serialised == nullptr) {
        EXPECT_FALSE(host.has_value()) << c.input << " gave " << *host;
    } else {
        ASSERT_TRUE(host.has_value()) << c.input;
        EXPECT_EQ(*host, c.serialised);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HostParser,
    testing::Values(HostCase{"App.Example.TEST", false, "app.example.test"},
                    HostCase{"example.test.", false, "example.test."},
                    HostCase{"0x7f.1", false, "127.0.0.1"},
                    HostCase{"4294967295", false, "255.255.255.255"},
                    HostCase{"4294967296", false, nullptr}, HostCase{"[0:0::1]", false, "[::1]"},
                    HostCase{"[::ffff:192.0.2.1]", false, "[::ffff:c000:201]"},
                    HostCase{"b\xc3\xbc"
                             "cher.example",
                             false, "xn--bcher-kva.example"},
                    HostCase{"", false, nullptr}, HostCase{"a b", false, nullptr},
                    HostCase{"a%2fb", false, nullptr}, HostCase{"", true, ""},
                    HostCase{"A%2fb", true, "A%2fb"}, HostCase{"a b", true, nullptr},
                    HostCase{"\xff", false, nullptr}));

// Long inputs must parse in time and memory proportional to their length.
TEST(UrlParse, VeryLongInputs) {
    const std::string long_path = "https://a.test/" + std::string(1 << 20, 'x');
    const auto path = weburl::parse(long_path);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->href(), long_path);

    // Each "a/../" returns to the root, so the path never grows deeper than one segment.
    std::string dots = "https://a.test/";
    for (int i = 0; i < 100000; ++i) {
        dots += "a/../";
    }
    // These have no segment left to remove and must stay at the root.
    for (int i = 0; i < 100000; ++i) {
        dots += "../";
    }
    const auto dotted = weburl::parse(dots);
    ASSERT_TRUE(dotted.has_value());
    EXPECT_EQ(dotted->pathname(), "/");

    // The last "@" ends the credentials. The other 199,999 belong to the username, each written as
    // "%40", which gives 599,997 characters.
    const auto at_signs = weburl::parse("https://" + std::string(200000, '@') + "a.test/");
    ASSERT_TRUE(at_signs.has_value());
    EXPECT_EQ(at_signs->username().size(), 3u * (200000 - 1));

    // 100,000 letters plus ".test" make 100,005: the DNS limit of 63 characters to a label is not
    // applied.
    const auto label = weburl::parse("https://" + std::string(100000, 'a') + ".test/");
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(label->hostname().size(), 100005u);

    std::string idn = "https://";
    for (int i = 0; i < 20000; ++i) {
        idn += "\xc3\xbc."; // "ü."
    }
    idn += "test/";
    const auto idn_url = weburl::parse(idn);
    ASSERT_TRUE(idn_url.has_value());
    EXPECT_TRUE(idn_url->hostname().starts_with("xn--tda.xn--tda."));

    // Leading zeros do not count towards the port's size: the value is 443, the https default, so
    // the port is empty. The run of nines exceeds 65535 and fails.
    const auto port = weburl::parse("https://a.test:" + std::string(100000, '0') + "443/");
    ASSERT_TRUE(port.has_value());
    EXPECT_EQ(port->port(), "");
    EXPECT_FALSE(weburl::parse("https://a.test:" + std::string(100000, '9') + "/").has_value());

    EXPECT_FALSE(weburl::parse("https://[" + std::string(100000, ':') + "]/").has_value());
    // A host made up of digits is read as an IPv4 number, and this one is far too large.
    EXPECT_FALSE(weburl::parse("https://" + std::string(100000, '1') + "/").has_value());

    const std::string spaces(1 << 20, ' ');
    const auto trimmed = weburl::parse(spaces + "https://a.test/" + spaces);
    ASSERT_TRUE(trimmed.has_value());
    EXPECT_EQ(trimmed->href(), "https://a.test/");
}

// Collects the input and base of each case not marked as a failure; a null base means there is
// none. Array elements that are not objects are skipped. An unreadable or malformed file gives an
// empty list, which the caller has to check for.
std::vector<std::pair<std::string, nlohmann::json>> wpt_successes() {
    std::ifstream file(WEBURL_WPT_DATA, std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // The final false turns exceptions off, so bad JSON yields a discarded value that fails the
    // array check below.
    const auto data = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::pair<std::string, nlohmann::json>> out;
    if (!data.is_array()) {
        return out;
    }
    for (const auto& test : data) {
        if (test.is_object() && !test.value("failure", false)) {
            out.emplace_back(test.at("input").get<std::string>(), test.at("base"));
        }
    }
    return out;
}

TEST(UrlParse, HrefParsesBackToTheSameUrlForEveryWptSuccess) {
    const auto cases = wpt_successes();
    // Without this floor, a missing data file would leave the loop with nothing to do and the test
    // would pass.
    ASSERT_GT(cases.size(), 100u) << "cannot read " << WEBURL_WPT_DATA;
    for (const auto& [input, base] : cases) {
        const auto url =
            base.is_null() ? weburl::parse(input) : weburl::parse(input, base.get<std::string>());
        ASSERT_TRUE(url.has_value()) << input;
        const std::string href = url->href();
        // No base is passed this time: a serialised address has to be complete in itself, even
        // when the input was relative.
        const auto again = weburl::parse(href);
        ASSERT_TRUE(again.has_value()) << href;
        EXPECT_EQ(*again, *url) << href;
        EXPECT_EQ(again->href(), href);
    }
}

} // namespace
