#include "scoped_env.h"
#include "signin/store/signin_dir.h"

#include <gtest/gtest.h>

using kelvo::signin::home_tag;
using kelvo::signin::signin_dir;

namespace {

using Value = std::optional<std::string>;

struct DirCase {
    const char* name;
    Value signin_dir, runtime_dir, tmpdir, home;
    std::string expected;
};

void PrintTo(const DirCase& c, std::ostream* out) {
    *out << c.name;
}

class SigninDir : public testing::TestWithParam<DirCase> {};

TEST_P(SigninDir, ComesFromTheEnvironment) {
    const auto& c = GetParam();
    ScopedEnv env;
    env.set("KELVO_SIGNIN_DIR", c.signin_dir);
    env.set("XDG_RUNTIME_DIR", c.runtime_dir);
    env.set("TMPDIR", c.tmpdir);
    env.set("HOME", c.home);
    EXPECT_EQ(signin_dir().string(), c.expected);
}

const Value unset = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, SigninDir,
    testing::Values(
        DirCase{"explicit_dir_used_as_given", "/srv/x/", "/run/user/7", "/var/tmp", "/root",
                "/srv/x/"},
        DirCase{"explicit_dir_not_utf8", "/srv/\xff\xfe", unset, unset, "abc", "/srv/\xff\xfe"},
        DirCase{"empty_explicit_dir_ignored", "", "/run/user/7", unset, "abc",
                "/run/user/7/kelvo-signin-0541574b"},
        DirCase{"runtime_dir", unset, "/run/user/7", "/var/tmp", "/root",
                "/run/user/7/kelvo-signin-d5b83f0a"},
        DirCase{"empty_runtime_dir_falls_back_to_tmpdir", unset, "", "/var/tmp", "abc",
                "/var/tmp/kelvo-signin-0541574b"},
        DirCase{"no_tmpdir_gives_slash_tmp", unset, unset, unset, "abc",
                "/tmp/kelvo-signin-0541574b"},
        // A relative base would differ with each process's working directory.
        DirCase{"empty_tmpdir_gives_slash_tmp", unset, unset, "", "abc",
                "/tmp/kelvo-signin-0541574b"},
        DirCase{"home_unset", unset, unset, "/var/tmp", unset, "/var/tmp/kelvo-signin-84222325"},
        DirCase{"home_empty", unset, unset, "/var/tmp", "", "/var/tmp/kelvo-signin-84222325"},
        DirCase{"home_not_utf8_hashes_nothing", unset, unset, "/var/tmp", "/home/\xc3",
                "/var/tmp/kelvo-signin-84222325"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeTag, IsTheLowHalfOfFnv1a64) {
    EXPECT_EQ(home_tag(""), 0x84222325u);
    EXPECT_EQ(home_tag("abc"), 0x0541574bu);
    EXPECT_EQ(home_tag("/root"), 0xd5b83f0au);
    // The low half of FNV-1a-64("a") = 0xaf63dc4c8601ec8c.
    EXPECT_EQ(home_tag("a"), 0x8601ec8cu);
}

TEST(HomeTag, KeepsLeadingZeros) {
    // Find a home whose tag is below 0x10000000 and see it written with eight digits.
    std::string home;
    for (int i = 0;; ++i) {
        home = "/home/u" + std::to_string(i);
        if (home_tag(home) < 0x10000000u) {
            break;
        }
    }
    ScopedEnv env;
    env.set("KELVO_SIGNIN_DIR", std::nullopt);
    env.set("XDG_RUNTIME_DIR", "/run/user/1");
    env.set("HOME", home);
    const std::string component = signin_dir().filename().string();
    ASSERT_EQ(component.size(), std::string("kelvo-signin-").size() + 8) << component;
    EXPECT_EQ(component.substr(13, 1), "0") << component;
}

} // namespace
