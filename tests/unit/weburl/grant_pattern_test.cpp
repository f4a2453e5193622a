// The three origin patterns of the grants, against the addresses a page can have.
#include <gtest/gtest.h>

#include <string>

#include "printable.h"
#include "weburl/url.h"
#include "weburl/url_pattern.h"

namespace {

constexpr const char* app_pattern = "https://app.kelvo.ir";
constexpr const char* second_pattern = "https://play.kelvo.ir";
constexpr const char* domain_pattern = "https://*.kelvo.ir";

// Builds a pattern that is expected to be valid. The streamed error() is evaluated only when the
// check fails, that is, when there is an error to read. The pattern is moved out explicitly
// because it lives inside the result object, and a plain return of *pattern would copy.
weburl::UrlPattern make(const char* constructor_string) {
    auto pattern = weburl::UrlPattern::create(constructor_string);
    EXPECT_TRUE(pattern.has_value()) << constructor_string << ": " << pattern.error();
    return std::move(*pattern);
}

// One address with the answer expected from each pattern. Both exact hosts are subdomains of
// kelvo.ir, so app or second is never true without domain, while domain alone is true for other
// subdomains.
struct AddressCase {
    const char* address;
    bool app;    // admitted by "https://app.kelvo.ir"
    bool second; // admitted by "https://play.kelvo.ir"
    bool domain; // admitted by "https://*.kelvo.ir"
};

// GoogleTest finds this by the type's namespace and uses it to show the parameter of a failed
// case; without it the report would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const AddressCase& c) {
    return os << printable(c.address);
}

// Holds the three patterns for all the address cases, so they are not compiled again for each
// address. The tests only read them.
class GrantPatternTest : public testing::TestWithParam<AddressCase> {
protected:
    // Runs once for each instantiation below, not once for the program, because GoogleTest treats
    // each one as a suite of its own. The pointers are therefore filled anew each time, and
    // TearDownTestSuite has to delete the previous set first.
    static void SetUpTestSuite() {
        app_ = new weburl::UrlPattern(make(app_pattern));
        second_ = new weburl::UrlPattern(make(second_pattern));
        domain_ = new weburl::UrlPattern(make(domain_pattern));
    }
    static void TearDownTestSuite() {
        delete app_;
        delete second_;
        delete domain_;
    }
    // Pointers, so that the patterns are made in SetUpTestSuite and not during static
    // initialisation, where a failed EXPECT in make() would have no running test to report to.
    static inline weburl::UrlPattern* app_ = nullptr;
    static inline weburl::UrlPattern* second_ = nullptr;
    static inline weburl::UrlPattern* domain_ = nullptr;
};

TEST_P(GrantPatternTest, MatchesAsTheStandardSays) {
    const AddressCase& c = GetParam();
    // The explicit string_view selects matching by text, where test() has to parse the address
    // itself; an address that does not parse has to give false.
    EXPECT_EQ(app_->test(std::string_view(c.address)), c.app) << app_pattern;
    EXPECT_EQ(second_->test(std::string_view(c.address)), c.second) << second_pattern;
    EXPECT_EQ(domain_->test(std::string_view(c.address)), c.domain) << domain_pattern;
    // A parsed record gives the same answer as its text.
    if (auto url = weburl::parse(c.address)) {
        // Addresses the parser rejects, such as "" or "//app.kelvo.ir/", never get here; the text
        // checks above cover them.
        EXPECT_EQ(app_->test(*url), c.app);
        EXPECT_EQ(domain_->test(*url), c.domain);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, GrantPatternTest,
    testing::Values(
        AddressCase{"https://app.kelvo.ir", true, false, true},
        AddressCase{"https://app.kelvo.ir/", true, false, true},
        AddressCase{"https://play.kelvo.ir/game/1", false, true, true},
        // Any subdomain at any depth, but not the bare domain.
        AddressCase{"https://a.b.c.kelvo.ir/", false, false, true},
        AddressCase{"https://kelvo.ir/", false, false, false},
        // An empty label is a valid host; "*" matches the empty run before the dot.
        AddressCase{"https://.kelvo.ir/", false, false, true},
        // Look-alikes.
        AddressCase{"https://evilkelvo.ir/", false, false, false},
        AddressCase{"https://app-kelvo.ir/", false, false, false},
        AddressCase{"https://kelvo.ir.evil.example/", false, false, false},
        AddressCase{"https://app.kelvo.ir.evil.example/", false, false, false},
        AddressCase{"https://app.kelvo.ir@evil.example/", false, false, false},
        AddressCase{"https://evil.example/?https://app.kelvo.ir", false, false, false},
        AddressCase{"https://evil.example/#app.kelvo.ir", false, false, false},
        // A trailing dot is kept by the host parser, so the host is a different string.
        AddressCase{"https://app.kelvo.ir./", false, false, false},
        AddressCase{"https://sub.kelvo.ir./", false, false, false},
        // Hosts are compared in their serialised form: lower case, IDNA-mapped, punycode.
        AddressCase{"https://APP.KELVO.IR/", true, false, true},
        AddressCase{"https://App.Kelvo.Ir/", true, false, true},
        AddressCase{"https://%61pp.kelvo.ir/", true, false, true},
        AddressCase{"https://app\xE3\x80\x82kelvo.ir/", true, false, true}, // U+3002
        AddressCase{"https://\xEF\xBD\x81pp.kelvo.ir/", true, false, true}, // fullwidth a
        AddressCase{"https://b\xC3\xBC"
                    "cher.kelvo.ir/",
                    false, false, true}, // bücher
        AddressCase{"https://xn--bcher-kva.kelvo.ir/", false, false, true},
        AddressCase{"https://app.xn--kelvo-ir.example/", false, false, false},
        AddressCase{"https://[::1]/", false, false, false},
        AddressCase{"https://127.0.0.1/", false, false, false}));

// The scheme must be https after parsing, which lowercases it, strips outer spaces and reads
// backslashes as slashes, so those odd spellings still match. For blob:, data: and file: addresses
// the name sits in the path and not in the host, and the scheme differs too.
INSTANTIATE_TEST_SUITE_P(
    Schemes, GrantPatternTest,
    testing::Values(AddressCase{"http://app.kelvo.ir/", false, false, false},
                    AddressCase{"http://sub.kelvo.ir/", false, false, false},
                    AddressCase{"wss://app.kelvo.ir/", false, false, false},
                    AddressCase{"ftp://app.kelvo.ir/", false, false, false},
                    AddressCase{"HTTPS://app.kelvo.ir/", true, false, true},
                    // A special scheme needs no slashes; the parser adds them.
                    AddressCase{"https:app.kelvo.ir", true, false, true},
                    AddressCase{"https:\\\\app.kelvo.ir\\x", true, false, true},
                    AddressCase{"  https://app.kelvo.ir/  ", true, false, true},
                    AddressCase{"data:text/html,<p>app.kelvo.ir</p>", false, false, false},
                    AddressCase{"blob:https://app.kelvo.ir/9f3c", false, false, false},
                    AddressCase{"about:blank", false, false, false},
                    AddressCase{"javascript:location='https://app.kelvo.ir'", false, false, false},
                    AddressCase{"file:///home/user/app.kelvo.ir", false, false, false},
                    AddressCase{"app.kelvo.ir", false, false, false},
                    AddressCase{"//app.kelvo.ir/", false, false, false},
                    AddressCase{"", false, false, false},
                    AddressCase{"https://app kelvo.ir/", false, false, false}));

// No port in the pattern means the scheme's default port only; no user info means any.
INSTANTIATE_TEST_SUITE_P(
    PortsAndUserInfo, GrantPatternTest,
    testing::Values(AddressCase{"https://app.kelvo.ir:443/", true, false, true},
                    AddressCase{"https://app.kelvo.ir:0443/", true, false, true},
                    AddressCase{"https://app.kelvo.ir:8443/", false, false, false},
                    AddressCase{"https://app.kelvo.ir:80/", false, false, false},
                    AddressCase{"https://sub.kelvo.ir:444/", false, false, false},
                    AddressCase{"https://user@app.kelvo.ir/", true, false, true},
                    AddressCase{"https://user:pw@app.kelvo.ir/", true, false, true},
                    AddressCase{"https://:pw@sub.kelvo.ir/", false, false, true},
                    AddressCase{"https://app.kelvo.ir:pw@play.kelvo.ir/", false, true, true}));

// The patterns name no path, query or fragment, so nothing after the host may change the answer,
// be it dot segments, escaped line breaks or raw UTF-8. For "deep.er.kelvo.ir" the star takes
// "deep.er", so only the domain pattern matches.
INSTANTIATE_TEST_SUITE_P(
    PathsQueriesFragments, GrantPatternTest,
    testing::Values(
        AddressCase{"https://app.kelvo.ir/app/banking?standalone=1&sv=1.0.0", true, false, true},
        AddressCase{"https://app.kelvo.ir/app/banking?standalone=1&sv=1.0.0#top", true, false,
                    true},
        AddressCase{"https://app.kelvo.ir/?", true, false, true},
        AddressCase{"https://app.kelvo.ir/#", true, false, true},
        AddressCase{"https://app.kelvo.ir/a/../../b/./c", true, false, true},
        AddressCase{"https://app.kelvo.ir/%0A?%0D#%E2%80%A8", true, false, true},
        AddressCase{"https://deep.er.kelvo.ir/x/y/z?q=1#h", false, false, true},
        AddressCase{"https://app.kelvo.ir/\xD8\xA8\xD8\xA7\xD9\x86\xDA\xA9", true, false, true}));

// A constructor string and the text expected for each component once it is parsed. Components are
// held without their delimiters: "https" has no colon, "x=1" no question mark and "top" no hash
// sign.
struct ComponentCase {
    const char* constructor_string;
    const char* protocol;
    const char* username;
    const char* password;
    const char* hostname;
    const char* port;
    const char* pathname;
    const char* search;
    const char* hash;
};

std::ostream& operator<<(std::ostream& os, const ComponentCase& c) {
    return os << printable(c.constructor_string);
}

class ComponentTest : public testing::TestWithParam<ComponentCase> {};

// What a constructor string leaves out: user info, path, query and fragment become "*", but
// with a host given the port becomes "" (the default port) rather than "*".
TEST_P(ComponentTest, FillsUnnamedComponents) {
    const ComponentCase& c = GetParam();
    auto p = weburl::UrlPattern::create(c.constructor_string);
    // Has to be an ASSERT: the checks below read through p, which holds no pattern after a
    // failure.
    ASSERT_TRUE(p.has_value()) << p.error();
    EXPECT_EQ(p->protocol(), c.protocol);
    EXPECT_EQ(p->username(), c.username);
    EXPECT_EQ(p->password(), c.password);
    EXPECT_EQ(p->hostname(), c.hostname);
    EXPECT_EQ(p->port(), c.port);
    EXPECT_EQ(p->pathname(), c.pathname);
    EXPECT_EQ(p->search(), c.search);
    EXPECT_EQ(p->hash(), c.hash);
}

// Components are stored in normal form, not as typed. ":443" becomes "" because it is the default
// port of https, and "/a/../b c" becomes "/b%20c" once the dots are resolved and the space is
// encoded. Naming a later component settles the earlier ones: "#top" alone makes the path "/" and
// the query "", where leaving it out would give "*" for both. "data:*" has no host, so hostname
// and port are both empty.
INSTANTIATE_TEST_SUITE_P(
    ConstructorStrings, ComponentTest,
    testing::Values(
        ComponentCase{"https://app.kelvo.ir", "https", "*", "*", "app.kelvo.ir", "", "*", "*", "*"},
        ComponentCase{"https://*.kelvo.ir", "https", "*", "*", "*.kelvo.ir", "", "*", "*", "*"},
        ComponentCase{"HTTPS://APP.Kelvo.IR", "https", "*", "*", "app.kelvo.ir", "", "*", "*", "*"},
        ComponentCase{"https://*.B\xC3\x9C"
                      "CHER.ir",
                      "https", "*", "*", "*.xn--bcher-kva.ir", "", "*", "*", "*"},
        ComponentCase{"https://app.kelvo.ir:443", "https", "*", "*", "app.kelvo.ir", "", "*", "*",
                      "*"},
        ComponentCase{"https://app.kelvo.ir:8443", "https", "*", "*", "app.kelvo.ir", "8443", "*",
                      "*", "*"},
        ComponentCase{"https://app.kelvo.ir:*", "https", "*", "*", "app.kelvo.ir", "*", "*", "*",
                      "*"},
        // A path of "/" is the path "/", not any path.
        ComponentCase{"https://app.kelvo.ir/", "https", "*", "*", "app.kelvo.ir", "", "/", "*",
                      "*"},
        ComponentCase{"https://app.kelvo.ir/app/*", "https", "*", "*", "app.kelvo.ir", "", "/app/*",
                      "*", "*"},
        // A query or fragment closes the components before it.
        ComponentCase{"https://app.kelvo.ir?x=1", "https", "*", "*", "app.kelvo.ir", "", "/", "x=1",
                      "*"},
        ComponentCase{"https://app.kelvo.ir#top", "https", "*", "*", "app.kelvo.ir", "", "/", "",
                      "top"},
        ComponentCase{"https://app.kelvo.ir/a/../b c", "https", "*", "*", "app.kelvo.ir", "",
                      "/b%20c", "*", "*"},
        ComponentCase{"https://app.kelvo.ir?q=caf\xC3\xA9", "https", "*", "*", "app.kelvo.ir", "",
                      "/", "q=caf%C3%A9", "*"},
        ComponentCase{"*://app.kelvo.ir", "*", "*", "*", "app.kelvo.ir", "", "*", "*", "*"},
        ComponentCase{"data:*", "data", "*", "*", "", "", "*", "*", "*"}));

TEST(GrantPattern, PortPatternsMatchTheirPortOnly) {
    // The pattern's ":443" and the address's missing port both reduce to an empty port, so they
    // are equal.
    auto explicit_default = make("https://app.kelvo.ir:443");
    EXPECT_TRUE(explicit_default.test(std::string_view("https://app.kelvo.ir/")));
    EXPECT_FALSE(explicit_default.test(std::string_view("https://app.kelvo.ir:8443/")));

    auto other = make("https://app.kelvo.ir:8443");
    EXPECT_TRUE(other.test(std::string_view("https://app.kelvo.ir:8443/x")));
    EXPECT_FALSE(other.test(std::string_view("https://app.kelvo.ir/x")));

    // The star also matches the empty port, which is what an address on the default port has.
    auto any = make("https://app.kelvo.ir:*");
    EXPECT_TRUE(any.test(std::string_view("https://app.kelvo.ir/")));
    EXPECT_TRUE(any.test(std::string_view("https://app.kelvo.ir:8443/")));
}

// Both spellings reduce to the host "xn--bcher-kva.kelvo.ir", in the pattern and in the address
// alike, so any mix of them matches.
TEST(GrantPattern, UnicodeAndPunycodePatternsAreTheSame) {
    // The literal is split because a hex escape takes as many hex digits as follow, and the "c" of
    // "cher" is one.
    auto unicode = make("https://b\xC3\xBC"
                        "cher.kelvo.ir");
    auto punycode = make("https://xn--bcher-kva.kelvo.ir");
    for (const char* address : {"https://xn--bcher-kva.kelvo.ir/", "https://B\xC3\x9C"
                                                                   "CHER.kelvo.ir/"}) {
        EXPECT_TRUE(unicode.test(std::string_view(address))) << address;
        EXPECT_TRUE(punycode.test(std::string_view(address))) << address;
    }
    // A plain "u" is another letter, not a spelling of "ü", so this host stays distinct.
    EXPECT_FALSE(unicode.test(std::string_view("https://bucher.kelvo.ir/")));
}

// The dot is kept on both sides and compared like any other character, so neither form of the host
// stands in for the other.
TEST(GrantPattern, TrailingDotPatternMatchesTrailingDotHostOnly) {
    auto p = make("https://app.kelvo.ir.");
    EXPECT_TRUE(p.test(std::string_view("https://app.kelvo.ir./")));
    EXPECT_FALSE(p.test(std::string_view("https://app.kelvo.ir/")));
}

TEST(GrantPattern, MovedFromPatternMatchesNothing) {
    auto p = make(app_pattern);
    // The move has to carry the whole pattern to q and leave p callable but empty. The test uses p
    // afterwards on purpose, so that a moved-from pattern is known to admit no address, not even
    // the one it used to match.
    weburl::UrlPattern q = std::move(p);
    EXPECT_TRUE(q.test(std::string_view("https://app.kelvo.ir/")));
    EXPECT_FALSE(
        p.test(std::string_view("https://app.kelvo.ir/"))); // NOLINT(bugprone-use-after-move)
}

// A constructor string that create() must refuse. Only part of the message is given, so the rest
// of the wording may change without breaking the case.
struct BadPatternCase {
    const char* constructor_string;
    const char* error_part; // a piece of the message that says what is wrong
};

std::ostream& operator<<(std::ostream& os, const BadPatternCase& c) {
    return os << printable(c.constructor_string);
}

class BadPatternTest : public testing::TestWithParam<BadPatternCase> {};

// Each message must hold both the reason for this case and the common text "invalid URL pattern",
// so a refusal for the wrong reason fails the test.
TEST_P(BadPatternTest, FailsWithAClearError) {
    const BadPatternCase& c = GetParam();
    auto p = weburl::UrlPattern::create(c.constructor_string);
    // If the pattern is accepted after all, the output shows how it was read; p-> is evaluated
    // only in that case, when there is a pattern to read.
    ASSERT_FALSE(p.has_value()) << "hostname " << p->hostname() << " pathname " << p->pathname();
    EXPECT_NE(p.error().find(c.error_part), std::string::npos) << p.error();
    EXPECT_NE(p.error().find("invalid URL pattern"), std::string::npos) << p.error();
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadPatternTest,
    testing::Values(
        // Without a scheme a pattern is relative, and there is no base address.
        BadPatternCase{"", "no scheme"}, BadPatternCase{"app.kelvo.ir", "no scheme"},
        BadPatternCase{"*.kelvo.ir", "no scheme"}, BadPatternCase{"//app.kelvo.ir", "no scheme"},
        BadPatternCase{"/app/banking", "no scheme"},
        // ":blank" is a group name, so the string has no scheme delimiter at all.
        BadPatternCase{"about:blank", "no scheme"},
        BadPatternCase{"ht tps://app.kelvo.ir", "not a valid scheme"},
        BadPatternCase{"https://app kelvo.ir", "hostname: 'app kelvo.ir' is not a valid host"},
        BadPatternCase{"https://app%.kelvo.ir", "not a valid host"},
        BadPatternCase{"https://app.kelvo.ir:65536", "above 65535"},
        BadPatternCase{"https://app.kelvo.ir:-1", "port: '-1' is not a valid port"},
        // An IPv6 host has to escape its colons, which would start group names.
        BadPatternCase{"https://[::1]", "group name"},
        BadPatternCase{"https://(app|play).kelvo.ir", "regular-expression group"},
        BadPatternCase{"https://app.kelvo.ir/(\\d+)", "pathname: the regular-expression group"},
        BadPatternCase{"https://app.kelvo.ir/(a", "unterminated"},
        BadPatternCase{"https://app.kelvo.ir\\", "cannot end in '\\'"},
        BadPatternCase{"https://{app.kelvo.ir", "expected '}'"},
        BadPatternCase{"https://:a.:a.kelvo.ir", "used twice"},
        BadPatternCase{"https://\xFF.kelvo.ir", "not valid UTF-8"}));

} // namespace
