/*
 * Checks how the window title and the boot language are worked out from the four locale variables.
 * A table hands ready-made LocaleEnv values to the two functions that take one, and a second group
 * sets real environment variables and goes through the entry points that read them. The two
 * results follow different rules: LANGUAGE can decide the title but has no say in the boot
 * language, so a row may expect a Persian title next to "en".
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "startup/boot_language.h"
#include "startup/locale_env.h"
#include "startup/window_title.h"

namespace {

using kelvo::LocaleEnv;

constexpr std::string_view english = kelvo::english_window_title;
constexpr std::string_view persian = kelvo::persian_window_title;
// Becomes an empty optional in a row, which is a different input from an empty string; the table
// covers both.
const std::nullopt_t unset = std::nullopt;

struct LocaleCase {
    // Doubles as the last part of the generated test name, so it must be unique in the table and
    // hold just letters, digits and underscores.
    const char* name;
    LocaleEnv env;
    std::string_view title;
    // Two bytes, or empty when no variable yields such a code. The length is judged after
    // lower-casing: two Kelvin signs take six bytes but become "kk", while U+0130 grows to three
    // bytes and gives nothing.
    std::string boot_language;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocaleCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

class LocaleLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, TitleAndBootLanguage) {
    EXPECT_EQ(kelvo::window_title_for(GetParam().env), GetParam().title);
    // An unusable value is passed over here but not for the title: with LC_ALL "C" and LANG
    // "fa_IR.UTF-8" the title stays English, yet the boot language is "fa".
    EXPECT_EQ(kelvo::boot_language_for(GetParam().env), GetParam().boot_language);
}

// Fields: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleLanguage,
    testing::ValuesIn(std::vector<LocaleCase>{
        {"nothing_set", {unset, unset, unset, unset}, english, ""},
        {"only_language_set", {"fa", unset, unset, unset}, english, ""},
        {"lang_fa", {unset, unset, unset, "fa_IR.UTF-8"}, persian, "fa"},
        {"lang_capitals", {unset, unset, unset, "FA_IR"}, persian, "fa"},
        {"language_list_wins_title", {"fa:en", unset, unset, "en_US.UTF-8"}, persian, "en"},
        {"language_en_over_fa_locale", {"en", unset, unset, "fa_IR.UTF-8"}, english, "fa"},
        {"language_empty_first_entry", {":fa", unset, unset, "en_US"}, persian, "en"},
        {"lc_all_c", {unset, "C", unset, "fa_IR.UTF-8"}, english, "fa"},
        {"c_utf8_ignores_language", {"fa", unset, unset, "C.UTF-8"}, english, ""},
        {"posix", {unset, unset, unset, "POSIX"}, english, ""},
        {"lc_all_empty", {unset, "", unset, "fa_IR"}, persian, "fa"},
        {"lc_all_leading_space", {unset, " fa_IR", unset, "en_US"}, persian, "en"},
        {"three_letter_code", {unset, unset, unset, "fas_IR"}, persian, ""},
        {"modifier", {unset, unset, unset, "de@euro"}, english, "de"},
        // Beyond the list above.
        {"lc_all_blank", {unset, " \t ", "fa_IR", "en_US"}, persian, "fa"},
        {"lc_messages_before_lang", {unset, unset, "en_US", "fa_IR"}, english, "en"},
        {"lc_all_posix_over_lang", {unset, "POSIX", unset, "fa_IR.UTF-8"}, english, "fa"},
        {"c_dot_prefix", {unset, unset, unset, "C.fa"}, english, ""},
        {"lower_case_c_is_a_locale", {"fa", unset, unset, "c"}, persian, ""},
        {"language_blank", {"  ", unset, unset, "fa_IR"}, persian, "fa"},
        {"language_all_entries_blank", {": :", unset, unset, "fa_IR"}, persian, "fa"},
        {"language_entries_trimmed", {" fa :en", unset, unset, "en_US"}, persian, "en"},
        {"language_empty_string", {"", unset, unset, "fa_IR"}, persian, "fa"},
        {"lang_trailing_line_feed", {unset, unset, unset, "fa\n"}, persian, ""},
        {"lang_no_break_space", {unset, unset, unset, "\u00A0fa_IR"}, persian, ""},
        {"hyphen_cut", {unset, unset, unset, "pt-BR"}, english, "pt"},
        {"dot_cut", {unset, unset, unset, "en.UTF-8"}, english, "en"},
        {"whole_value_two_bytes", {unset, unset, unset, "EN"}, english, "en"},
        {"kelvin_signs_lower_to_ascii", {unset, unset, unset, "\u212A\u212A_XX"}, english, "kk"},
        {"two_byte_letter", {unset, unset, unset, "\u00C9"}, english, "\u00E9"},
        {"dotted_capital_i_lowers_to_three_bytes", {unset, unset, unset, "\u0130"}, english, ""},
    }),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// The table compares against the constants themselves, so a change to their text shows up here and
// not there. Four letters of two bytes put the joiner at byte 8; with its three bytes, two letters
// (4), a spaced letter (4) and five letters (10) the total is 29.
TEST(PersianTitle, IsFifteenCharactersWithTheJoinerFifth) {
    const std::string_view expected = "\xd8\xad\xd8\xb3\xd8\xa7\xd8\xa8" // حساب
                                      "\xe2\x80\x8c"     // U+200C ZERO WIDTH NON-JOINER
                                      "\xd9\x87\xd8\xa7" // ها
                                      " \xd9\x88 "       // و
                                      "\xd8\xa8\xd9\x88\xd8\xaf\xd8\xac\xd9\x87"; // بودجه
    EXPECT_EQ(persian, expected);
    EXPECT_EQ(persian.size(), 29u);
    EXPECT_EQ(persian.substr(8, 3), "\u200C");
    EXPECT_EQ(english, "Banking & Accounting");
}

// The environment-reading entry points, on this process's own environment.
class LocaleEnvironment : public testing::Test {
protected:
    // Clears what the machine or an earlier test has set, so that each test starts with the four
    // variables unset.
    void SetUp() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            unsetenv(name);
        }
    }
};

TEST_F(LocaleEnvironment, ReadsTheFourVariables) {
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LANGUAGE", "fa:en", 1);
    // LANGUAGE names Persian first and wins the title, while the boot language comes from LANG, so
    // a mix-up of the two would fail here.
    EXPECT_EQ(kelvo::window_title(), persian);
    EXPECT_EQ(kelvo::boot_language(), "en");
}

TEST_F(LocaleEnvironment, ValueThatIsNotUtf8CountsAsUnset) {
    // The byte 0xff cannot occur in UTF-8. Were the value used in spite of it, its "fa" would make
    // the title Persian; as it counts as unset, LANG decides both results.
    setenv("LC_ALL", "fa_IR\xff", 1);
    setenv("LANG", "de_DE", 1);
    const LocaleEnv env = kelvo::read_locale_env();
    EXPECT_FALSE(env.lc_all.has_value());
    EXPECT_EQ(env.lang, "de_DE");
    EXPECT_EQ(kelvo::window_title(), english);
    EXPECT_EQ(kelvo::boot_language(), "de");
}

} // namespace
