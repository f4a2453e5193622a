/*
 * Checks two helpers for UTF-8 text: one cuts a string to a number of characters, the other
 * replaces bytes that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "text/unicode_text.h"

namespace {

struct PrefixRow {
    const char* name;
    std::string text;
    // Counts Unicode scalar values, not bytes: with 2, an "a" and a four-byte character give five
    // bytes.
    std::size_t count;
    std::string expected;
};

TEST(FirstScalarValues, CutsAfterWholeCharacters) {
    const std::vector<PrefixRow> rows = {
        {"shorter than the count", "abc", 5, "abc"},
        {"exactly the count", "abc", 3, "abc"},
        {"ascii", "abcdef", 2, "ab"},
        {"none", "abc", 0, ""},
        {"empty", "", 3, ""},
        {"two-byte letters", "سلام", 2, "سل"},
        {"a four-byte character counts once", "a\U0001F600b", 2, "a\U0001F600"},
        {"a combining mark counts on its own", "e\u0301x", 1, "e"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(kelvo::first_scalar_values(row.text, row.count), row.expected) << row.name;
}

// Paths answered to pages come from $TMPDIR, which may hold any bytes.
TEST(ValidUtf8OrReplaced, EachIllFormedSequenceBecomesOneReplacementCharacter) {
    // 0xC3 opens a two-byte sequence, but "/" cannot continue it, so the lead byte alone is
    // replaced and the slash is kept.
    EXPECT_EQ(kelvo::valid_utf8_or_replaced("/tmp/\xFFx\xC3/kelvo.deb"),
              "/tmp/\uFFFDx\uFFFD/kelvo.deb");
    EXPECT_EQ(kelvo::valid_utf8_or_replaced("/tmp/د/kelvo.deb"), "/tmp/د/kelvo.deb");
}

} // namespace
