/*
 * Checks the glob matcher that compares a pattern, in which "*" stands for any run of characters,
 * with a whole text. Tables of pattern, text and expected answer feed a single parameterised test,
 * which builds a new Glob for each row. One table holds window labels and the other holds patterns
 * that strain the matcher.
 */
#include <gtest/gtest.h>

#include "weburl/glob.h"

namespace {

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class GlobTest : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobTest, MatchesWholeLabelCaseSensitively) {
    const GlobCase& c = GetParam();
    EXPECT_EQ(weburl::Glob(c.pattern).matches(c.text), c.matches)
        << "pattern \"" << c.pattern << "\", text \"" << c.text << "\"";
}

// The "*" may take an empty run, so "kelvo-battle-*" matches "kelvo-battle-", but the dash before
// it is literal and "kelvo-battle" fails. Text left over on either side, as in "mainx" or "xmain",
// is a mismatch.
INSTANTIATE_TEST_SUITE_P(
    WindowLabels, GlobTest,
    testing::Values(
        // The three window patterns of the grants.
        GlobCase{"main", "main", true}, GlobCase{"main", "Main", false},
        GlobCase{"main", "MAIN", false}, GlobCase{"main", "mainx", false},
        GlobCase{"main", "xmain", false}, GlobCase{"main", "mai", false},
        GlobCase{"main", "", false}, GlobCase{"kelvo-battle-*", "kelvo-battle-", true},
        GlobCase{"kelvo-battle-*", "kelvo-battle-7", true},
        GlobCase{"kelvo-battle-*", "kelvo-battle-a-b-c", true},
        GlobCase{"kelvo-battle-*", "kelvo-battle", false},
        GlobCase{"kelvo-battle-*", "Kelvo-battle-7", false},
        GlobCase{"kelvo-battle-*", "kelvo-game", false}, GlobCase{"kelvo-battle-*", "main", false},
        GlobCase{"kelvo-battle-*", "", false}, GlobCase{"private-*", "private-x", true},
        GlobCase{"private-*", "private-", true}, GlobCase{"private-*", "private", false},
        GlobCase{"private-*", "xprivate-x", false}, GlobCase{"private-*", "", false}));

// Some rows need the matcher to try again after a first partial match. For "*aab" against "aaaab"
// the star has to take "aa", though "aa" already fits at the start; "acbc" needs the first star of
// "a*b*c" to take "c" and the second to take nothing.
INSTANTIATE_TEST_SUITE_P(
    OddPatterns, GlobTest,
    testing::Values(GlobCase{"*", "", true}, GlobCase{"*", "anything at all", true},
                    GlobCase{"**", "", true}, GlobCase{"**", "main", true}, GlobCase{"", "", true},
                    GlobCase{"", "main", false}, GlobCase{"a*b*c", "abc", true},
                    GlobCase{"a*b*c", "aXbYc", true}, GlobCase{"a*b*c", "abbbcc", true},
                    GlobCase{"a*b*c", "acbc", true}, GlobCase{"a*b*c", "ab", false},
                    GlobCase{"a*b*c", "acb", false}, GlobCase{"a*b*c", "abcd", false},
                    GlobCase{"a*b*c", "xabc", false}, GlobCase{"*-*", "-", true},
                    GlobCase{"*-*", "ab", false},
                    // Only "*" is special: "?" and brackets are literal characters.
                    GlobCase{"a?c", "abc", false}, GlobCase{"a?c", "a?c", true},
                    GlobCase{"[ab]", "a", false}, GlobCase{"[ab]", "[ab]", true},
                    GlobCase{"*aab", "aaaab", true}, GlobCase{"*aab", "aaba", false}));

TEST(Glob, KeepsItsSourceText) {
    EXPECT_EQ(weburl::Glob("private-*").pattern(), "private-*");
}

} // namespace
