/*
 * Checks what the command line may decide at startup: the address the window opens with, and the
 * sign-in mode. An address is taken from the first argument if it is https on the application's
 * host, and otherwise the panel address is used. The sign-in switches are searched for in the
 * whole argument list and must match exactly. Both tables build their rows from plain argument
 * lists, so no process is started.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvo/build_settings.h"
#include "startup/panel_url.h"
#include "startup/signin_switches.h"

namespace {

// Rows are built from the configured host, so they hold for whichever host the build names,
// provided that it contains a dot (see the parent_domain row).
const std::string host(kelvo::build::app_host);

// Changes ASCII letters alone and does not depend on the process's locale, as std::toupper would.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The host with its ASCII letters and digits in their full-width forms, which IDNA maps back.
std::string full_width(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // The full-width forms lie at a fixed distance from ASCII and take three bytes in
            // UTF-8. For example 'a' is 0x61, which gives U+FF41 and the bytes EF BD 81.
            const char32_t wide = static_cast<char32_t>(c) + 0xFEE0;
            out += static_cast<char>(0xE0 | (wide >> 12));
            out += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (wide & 0x3F));
        } else {
            // Dots and hyphens stay as they are, so the host keeps its division into labels.
            // Capitals would pass through unchanged too, so the input should be in lower case.
            out += c;
        }
    }
    return out;
}

// Pins the full text, so a change of the version in the query has to be made here and in the
// panel_url_itself row as well.
TEST(PanelUrl, IsTheBankingPanelOnTheApplicationHost) {
    EXPECT_EQ(kelvo::panel_url(), "https://" + host + "/app/banking?standalone=1&sv=1.0.0.15");
}

struct StartCase {
    const char* name;
    std::vector<std::string> args; // after the program name
    // When false, the start address must be the panel address. A true value needs at least one
    // entry in args, since the test reads the first.
    bool accepted;                 // the first argument becomes the start address
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartAddress : public testing::TestWithParam<StartCase> {};

TEST_P(StartAddress, AcceptsOnlyHttpsOnTheApplicationHost) {
    // The chooser expects the program name at index 0, so the first entry of the row lands at
    // index 1.
    std::vector<std::string> args = {"/usr/bin/kelvo-banking"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const std::string start = kelvo::choose_start_address(args);
    if (GetParam().accepted) {
        // The argument comes back as it was typed, not in normalised form: capitals, full-width
        // letters and even a leading space survive.
        EXPECT_EQ(start, GetParam().args.at(0));
    } else {
        EXPECT_EQ(start, kelvo::panel_url());
    }
}

// Scheme and host are compared after parsing; port, user info, path and query are not. In the
// host_in_user_info row the application's host stands before the "@", so the real host is
// example.test and the address is refused. The parent_domain row drops the first label; with a
// host without a dot, find would give npos, adding 1 would wrap to 0, and the row would hold the
// full host.
INSTANTIATE_TEST_SUITE_P(
    Table, StartAddress,
    testing::ValuesIn(std::vector<StartCase>{
        {"no_argument", {}, false},
        {"other_path_and_query", {"https://" + host + "/app/wallet?x=1#top"}, true},
        {"panel_url_itself", {"https://" + host + "/app/banking?standalone=1&sv=1.0.0.15"}, true},
        {"bare_origin", {"https://" + host}, true},
        {"port_not_compared", {"https://" + host + ":8443/app"}, true},
        {"user_info_not_compared", {"https://user:pw@" + host + "/app"}, true},
        {"host_in_capitals", {"https://" + upper(host) + "/App/Banking"}, true},
        {"scheme_in_capitals", {"HTTPS://" + host + "/app/banking"}, true},
        {"leading_space", {" https://" + host + "/app/banking"}, true},
        {"full_width_host", {"https://" + full_width(host) + "/"}, true},
        {"plain_http", {"http://" + host + "/app/banking"}, false},
        {"other_scheme", {"wss://" + host + "/"}, false},
        {"file_scheme", {"file:///etc/passwd"}, false},
        {"other_host", {"https://example.test/app/banking"}, false},
        {"sub_domain", {"https://sub." + host + "/app/banking"}, false},
        {"parent_domain", {"https://" + host.substr(host.find('.') + 1) + "/"}, false},
        {"host_as_prefix", {"https://" + host + ".example.test/"}, false},
        {"trailing_dot", {"https://" + host + "./app"}, false},
        {"host_in_user_info", {"https://" + host + "@example.test/"}, false},
        {"not_an_address", {"--some-other-programs-switch"}, false},
        {"empty", {""}, false},
        {"no_host", {"https:"}, false},
        {"second_argument_ignored_after_refusal",
         {"http://" + host + "/", "https://" + host + "/app/other"},
         false},
        {"second_argument_ignored_after_acceptance",
         {"https://" + host + "/app/first", "https://example.test/"},
         true},
    }),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The host to compare with comes from the second parameter, not from the build settings, and
// letter case is ignored.
TEST(StartAddress, ComparesAgainstTheGivenPanelAddress) {
    const std::vector<std::string> args = {"kelvo-banking", "https://Other.Example.test/x"};
    EXPECT_EQ(kelvo::choose_start_address(args, "https://other.example.test/panel"),
              "https://Other.Example.test/x");
    // On refusal the fallback is the panel address that was passed in, not the result of
    // panel_url().
    EXPECT_EQ(kelvo::choose_start_address(args, "https://" + host + "/panel"),
              "https://" + host + "/panel");
}

struct SwitchCase {
    const char* name;
    // Index 0 gets no special treatment: a switch in the place of the program name is found too.
    std::vector<std::string> args; // the whole list, program name first
    // Empty when neither switch is present, which includes an empty list.
    std::optional<kelvo::SigninMode> mode;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SigninSwitches : public testing::TestWithParam<SwitchCase> {};

// If both switches are given, state wins in either order, so the search cannot stop at the first
// switch it meets.
TEST_P(SigninSwitches, MatchOnlyWholeArguments) {
    EXPECT_EQ(kelvo::find_signin_mode(GetParam().args), GetParam().mode);
}

using enum kelvo::SigninMode;

// The rows that expect nullopt are near misses: a value after "=", other letter case, a letter too
// few or too many, a trailing space, one dash, or the switch inside an address.
INSTANTIATE_TEST_SUITE_P(
    Table, SigninSwitches,
    testing::ValuesIn(std::vector<SwitchCase>{
        {"none", {"kelvo-banking"}, std::nullopt},
        {"empty_list", {}, std::nullopt},
        {"signout", {"kelvo-banking", "--kelvo-signout"}, signout},
        {"signout_third", {"kelvo-banking", "https://x/", "b", "--kelvo-signout"}, signout},
        {"signout_as_program_name", {"--kelvo-signout"}, signout},
        {"state", {"kelvo-banking", "--kelvo-signin-state"}, state},
        {"state_wins_after", {"k", "--kelvo-signout", "--kelvo-signin-state"}, state},
        {"state_wins_before", {"k", "--kelvo-signin-state", "--kelvo-signout"}, state},
        {"with_value", {"k", "--kelvo-signout=1"}, std::nullopt},
        {"capitals", {"k", "--KELVO-SIGNOUT"}, std::nullopt},
        {"prefix", {"k", "--kelvo-signou"}, std::nullopt},
        {"longer", {"k", "--kelvo-signouts"}, std::nullopt},
        {"trailing_space", {"k", "--kelvo-signout "}, std::nullopt},
        {"single_dash", {"k", "-kelvo-signout"}, std::nullopt},
        {"state_with_value", {"k", "--kelvo-signin-state=yes"}, std::nullopt},
        {"inside_an_address", {"k", "https://x/?--kelvo-signout"}, std::nullopt},
    }),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

} // namespace
