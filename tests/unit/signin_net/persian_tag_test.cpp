#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "signin/url/persian_tag.h"

namespace {

struct TagCase {
    std::string tag;
    bool persian;
};

class PersianTag : public testing::TestWithParam<TagCase> {};

TEST_P(PersianTag, DecidesOnThePrimaryLanguagePart) {
    EXPECT_EQ(kelvo::signin::is_persian_tag(GetParam().tag), GetParam().persian)
        << "tag: \"" << GetParam().tag << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, PersianTag,
                         testing::ValuesIn(std::vector<TagCase>{
                             {"fa_IR.UTF-8", true},
                             {"fa-IR", true},
                             {"fa-AF", true},
                             {"fa@latin", true},
                             {"FA", true},
                             {"Fa_ir", true},
                             {"fas", true},
                             {"FAS.UTF-8", true},
                             {"per", true},
                             {"pes-IR", true},
                             {"prs_AF", true},
                             {"fa\n", true},
                             {"  fa  ", true},
                             {"\tfa_IR\r\n", true},
                             {"\u00A0fa\u3000",
                              true}, // no-break and ideographic spaces are white space too
                             {"farsi", false},
                             {"f", false},
                             {"fa1", false},
                             {"fa IR", false}, // a space is no separator
                             {"en_US", false},
                             {"en", false},
                             {"C", false},
                             {"POSIX", false},
                             {"", false},
                             {" \t\n", false},
                             {"-fa", false},
                             {"@fa", false},
                             {".fa", false},
                             {"_fa", false},
                             {"\uFF46\uFF41", false}, // full-width f and a: only ASCII is folded
                             {"\u0066\u0430", false}, // Latin f, Cyrillic a
                             {"\xff"
                              "fa",
                              false}, // not UTF-8: no crash, no match
                             {"fa\xff", false},
                         }));

} // namespace
