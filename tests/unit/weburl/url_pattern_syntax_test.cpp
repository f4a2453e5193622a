// The pattern syntax beyond plain hosts: wildcards, named groups, "{...}" groups and modifiers.
#include <gtest/gtest.h>

#include "printable.h"
#include "weburl/url_pattern.h"

namespace {

// A pattern, an address and whether the first must match the second. Both strings are C++
// literals, so a pattern's backslash is doubled: "\\*" is the two characters \*.
struct SyntaxCase {
    const char* constructor_string;
    const char* address;
    bool matches;
};

// GoogleTest prints parameters through this operator, and that text takes part in test discovery.
// Both strings go through printable() because patterns contain characters it has to replace: \*
// comes out as <5C>*. The " vs " in the middle shows which side is the pattern.
std::ostream& operator<<(std::ostream& os, const SyntaxCase& c) {
    return os << printable(c.constructor_string) << " vs " << printable(c.address);
}

class SyntaxTest : public testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxTest, Matches) {
    const SyntaxCase& c = GetParam();
    auto p = weburl::UrlPattern::create(c.constructor_string);
    // A pattern that does not compile stops the test here with its error text, so that it cannot
    // pass for a case that expects no match.
    ASSERT_TRUE(p.has_value()) << p.error();
    EXPECT_EQ(p->test(std::string_view(c.address)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SyntaxTest,
    testing::Values(SyntaxCase{"https://h.test/", "https://h.test/", true},
                    SyntaxCase{"https://h.test/", "https://h.test/x", false},
                    SyntaxCase{"https://h.test/app/*", "https://h.test/app/", true},
                    SyntaxCase{"https://h.test/app/*", "https://h.test/app/x/y", true},
                    SyntaxCase{"https://h.test/app/*", "https://h.test/app", false},
                    SyntaxCase{"https://h.test/app/*", "https://h.test/apps", false},
                    SyntaxCase{"https://h.test/*.html", "https://h.test/a/b.html", true},
                    SyntaxCase{"https://h.test/*.html", "https://h.test/a/b.htm", false},
                    SyntaxCase{"https://h.test/app/:id", "https://h.test/app/7", true},
                    SyntaxCase{"https://h.test/app/:id", "https://h.test/app/7/8", false},
                    SyntaxCase{"https://h.test/app/:id", "https://h.test/app/", false},
                    SyntaxCase{"https://h.test/app/:id?", "https://h.test/app", true},
                    SyntaxCase{"https://h.test/app/:id?", "https://h.test/app/7", true},
                    SyntaxCase{"https://h.test/app/:id?", "https://h.test/app/", false},
                    SyntaxCase{"https://h.test/app/:id*", "https://h.test/app", true},
                    SyntaxCase{"https://h.test/app/:id*", "https://h.test/app/1/2/3", true},
                    SyntaxCase{"https://h.test/app/:id*", "https://h.test/app//2", false},
                    SyntaxCase{"https://h.test/app/:id+", "https://h.test/app", false},
                    SyntaxCase{"https://h.test/app/:id+", "https://h.test/app/1/2", true},
                    SyntaxCase{"https://h.test/:a-:b", "https://h.test/x-y", true},
                    SyntaxCase{"https://h.test/:a-:b", "https://h.test/x-", false},
                    SyntaxCase{"https://h.test/a{b}?c", "https://h.test/ac", true},
                    SyntaxCase{"https://h.test/a{b}?c", "https://h.test/abc", true},
                    SyntaxCase{"https://h.test/a{b}?c", "https://h.test/abbc", false},
                    SyntaxCase{"https://h.test/a{b}*c", "https://h.test/abbbc", true},
                    SyntaxCase{"https://h.test/a{b}+c", "https://h.test/ac", false},
                    SyntaxCase{"https://h.test/a{b}+c", "https://h.test/abbc", true},
                    SyntaxCase{"https://h.test/x{/:part}*", "https://h.test/x/1/2", true},
                    SyntaxCase{"https://h.test/x{/:part}*", "https://h.test/x", true},
                    SyntaxCase{"https://h.test/x{-:a.}+", "https://h.test/x-1.-2.", true},
                    SyntaxCase{"https://h.test/x{-:a.}+", "https://h.test/x-1", false},
                    // Regular-expression groups equal to the two wildcards are the wildcards.
                    SyntaxCase{"https://h.test/(.*)", "https://h.test/a/b", true},
                    SyntaxCase{"https://h.test/([^\\/]+?)", "https://h.test/a", true},
                    SyntaxCase{"https://h.test/([^\\/]+?)", "https://h.test/a/b", false},
                    // Literal text is canonicalised as the parser writes addresses.
                    SyntaxCase{"https://h.test/a/../b", "https://h.test/b", true},
                    SyntaxCase{"https://h.test/caf\xC3\xA9", "https://h.test/caf%C3%A9", true},
                    SyntaxCase{"https://h.test/\\*", "https://h.test/*", true},
                    SyntaxCase{"https://h.test/\\*", "https://h.test/x", false}));

// A name in the host matches one label and stops at the dot, so ":sub." accepts "a." but not
// "a.b.". Putting the dot inside the braces, as in "{:sub.}?", makes label and dot optional
// together, which lets the bare domain match as well. "*.*." needs two dots ahead of the domain
// and so at least two labels. The colons of an IPv6 address are escaped because an unescaped one
// could start a name; the colon after "]" still introduces the port.
INSTANTIATE_TEST_SUITE_P(
    Hosts, SyntaxTest,
    testing::Values(SyntaxCase{"https://:sub.kelvo.ir", "https://a.kelvo.ir/", true},
                    SyntaxCase{"https://:sub.kelvo.ir", "https://a.b.kelvo.ir/", false},
                    SyntaxCase{"https://{:sub.}?kelvo.ir", "https://kelvo.ir/", true},
                    SyntaxCase{"https://{:sub.}?kelvo.ir", "https://a.kelvo.ir/", true},
                    SyntaxCase{"https://{:sub.}?kelvo.ir", "https://a.b.kelvo.ir/", false},
                    SyntaxCase{"https://{www.}?kelvo.ir", "https://www.kelvo.ir/", true},
                    SyntaxCase{"https://{www.}?kelvo.ir", "https://w.kelvo.ir/", false},
                    SyntaxCase{"https://*.*.kelvo.ir", "https://a.kelvo.ir/", false},
                    SyntaxCase{"https://*.*.kelvo.ir", "https://a.b.kelvo.ir/", true},
                    SyntaxCase{"https://[\\:\\:1]", "https://[::1]/", true},
                    SyntaxCase{"https://[\\:\\:1]:8080", "https://[::1]:8080/", true}));

// "http{s}?" makes just the "s" optional, so it covers http and https and leaves ws out. Port 80
// is the http default and is dropped from the pattern as it is from an address, so the two agree;
// 443 is not the default for http and must appear in the address. The host under "foo" is compared
// with its case intact, since hosts are lower-cased for special schemes such as https and not for
// others.
INSTANTIATE_TEST_SUITE_P(
    Schemes, SyntaxTest,
    testing::Values(SyntaxCase{"*://app.kelvo.ir", "http://app.kelvo.ir/", true},
                    SyntaxCase{"*://app.kelvo.ir", "wss://app.kelvo.ir/", true},
                    SyntaxCase{"http{s}?://app.kelvo.ir", "http://app.kelvo.ir/", true},
                    SyntaxCase{"http{s}?://app.kelvo.ir", "https://app.kelvo.ir/", true},
                    SyntaxCase{"http{s}?://app.kelvo.ir", "ws://app.kelvo.ir/", false},
                    SyntaxCase{"http://app.kelvo.ir:80", "http://app.kelvo.ir/", true},
                    SyntaxCase{"http://app.kelvo.ir:443", "http://app.kelvo.ir:443/", true},
                    SyntaxCase{"http://app.kelvo.ir:443", "http://app.kelvo.ir/", false},
                    SyntaxCase{"data:*", "data:text/plain,x", true},
                    SyntaxCase{"data:*", "https://app.kelvo.ir/", false},
                    SyntaxCase{"foo://Host/a", "foo://Host/a", true},
                    SyntaxCase{"foo://Host/a", "foo://host/a", false}));

// What a pattern leaves out depends on where it stops. Parts after the last one written match
// anything, so "p?a=1" accepts an address ending in "#x". Parts skipped before it must be empty:
// "p#top" and "p#*" both refuse an address with the query "q", and "p?*#*" is the form that takes
// both. The "?" in "p?*" starts the query because it follows plain text, not a group or name, and
// its wildcard also matches an address without a query.
INSTANTIATE_TEST_SUITE_P(
    QueriesAndFragments, SyntaxTest,
    testing::Values(SyntaxCase{"https://h.test/p?a=1", "https://h.test/p?a=1", true},
                    SyntaxCase{"https://h.test/p?a=1", "https://h.test/p?a=2", false},
                    SyntaxCase{"https://h.test/p?a=1", "https://h.test/p?a=1#x", true},
                    SyntaxCase{"https://h.test/p?*", "https://h.test/p", true},
                    SyntaxCase{"https://h.test/p#top", "https://h.test/p#top", true},
                    SyntaxCase{"https://h.test/p#top", "https://h.test/p?q#top", false},
                    SyntaxCase{"https://h.test/p#*", "https://h.test/p?q#top", false},
                    SyntaxCase{"https://h.test/p?*#*", "https://h.test/p?q#top", true}));

} // namespace
