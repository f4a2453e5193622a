// The real shell binary started as a user would start it: which address its main window shows,
// what the panel page is given, the title and boot language from the locale, the command-line
// switches, the ways start-up fails, and the rendering switches WebKit is handed.
#include <algorithm>
#include <gtest/gtest.h>

#include "start_support.h"

namespace {

using e2e::start::run_shell;
using nlohmann::json;
using namespace std::chrono_literals;

std::string app_url(const std::string& path_and_query) {
    return "https://" + e2e::app_host + path_and_query;
}

// seen.html as the panel page as well, so whatever the window ends up on reports under "seen".
std::unique_ptr<harness::TestPlatform> platform_with_seen_panel() {
    // A null platform is handed on as it is, so the caller's ASSERT_TRUE(platform) ends the test;
    // serving the fixture without the check would dereference null.
    auto platform = e2e::platform();
    if (platform)
        platform->server().serve_fixture("/app/banking", "e2e/start/seen.html");
    return platform;
}

// ---- Title and boot language from the locale variables -------------------------------------

struct LocaleRow {
    // Doubles as the last part of the test's name, so it has to be unique in its suite and hold
    // only letters, digits and underscores.
    const char* name;
    // Added to an environment from which run_shell has dropped the locale variables, so one that
    // is not listed here is unset in the shell.
    harness::Environment env;
    bool persian_title;
    // The empty string stands for a run in which no variable gives a language.
    const char* boot_lang;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for the parameter,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const LocaleRow& row, std::ostream* os) {
    *os << row.name;
}

class Locale : public testing::TestWithParam<LocaleRow> {};

TEST_P(Locale, PanelSeesItsAddressAndBootLanguageUnderTheRightTitle) {
    const auto& row = GetParam();
    auto platform = platform_with_seen_panel();
    ASSERT_TRUE(platform);
    // With no argument the shell picks the address itself, which is why href and panel_url are
    // both compared with the panel address below.
    auto run = run_shell(*platform, {}, row.env);
    ASSERT_TRUE(run) << run.error();

    auto posts = e2e::reports(*platform, "seen");
    // Stops the test here because posts[0] would be out of range on an empty list; a page that
    // loaded twice and reported twice fails as well.
    ASSERT_EQ(posts.size(), 1u) << run->stderr_text();
    const json& seen = posts[0];
    EXPECT_EQ(seen["href"], e2e::panel_url);
    EXPECT_EQ(seen["first"]["panel_url"], e2e::panel_url);
    EXPECT_EQ(seen["first"]["boot_lang"], row.boot_lang);
    EXPECT_EQ(seen["first"]["has_api"], true);

    const std::string& title =
        row.persian_title ? e2e::start::persian_title : e2e::start::english_title;
    // The title as the page gets it from the shell's own command. The window manager's copy is
    // read separately below, so a title that reaches only one of the two is noticed.
    EXPECT_EQ(seen["outcomes"][0],
              (json{{"cmd", "plugin:window|title"}, {"ok", true}, {"value", title}}));
    // What the window manager shows.
    std::string window = e2e::start::visible_window_of(run->process().pid());
    // An empty id means that no window of the process was mapped in time, and xprop would have
    // nothing to ask about.
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(e2e::start::xprop(window, "_NET_WM_NAME"), "_NET_WM_NAME = \"" + title + "\"\n");
}

// Title and boot language are worked out separately, and several rows make them differ. With
// LC_ALL=C before LANG=fa_IR.UTF-8 the title is English, yet the boot language passes over C and
// is "fa". With LANG=en_US.UTF-8 and LANGUAGE=fa:en the title is Persian while the boot language
// is "en". LANGUAGE alone changes neither. An empty LC_ALL counts as unset, and FA_IR still gives
// "fa".
INSTANTIATE_TEST_SUITE_P(
    Rows, Locale,
    testing::Values(
        LocaleRow{"PersianLang", {{"LANG", "fa_IR.UTF-8"}}, true, "fa"},
        LocaleRow{"NothingSetWhateverLanguageSays", {{"LANGUAGE", "fa"}}, false, ""},
        LocaleRow{
            "CLocaleBeforePersianLang", {{"LC_ALL", "C"}, {"LANG", "fa_IR.UTF-8"}}, false, "fa"},
        LocaleRow{"LanguageListDecidesTheTitle",
                  {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fa:en"}},
                  true,
                  "en"},
        LocaleRow{"MessagesBeforeLang",
                  {{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "fa_IR.UTF-8"}},
                  false,
                  "de"},
        LocaleRow{"EmptyLcAllSkipped", {{"LC_ALL", ""}, {"LANG", "FA_IR"}}, true, "fa"}),
    [](const testing::TestParamInfo<LocaleRow>& info) { return std::string(info.param.name); });

// ---- Which start address the first argument gives -------------------------------------------

struct StartRow {
    const char* name;
    std::vector<std::string> args;
    std::string shown;     // the address the window loads, as the page reads it
    std::string panel_url; // window.__KV_PANEL_URL
};

void PrintTo(const StartRow& row, std::ostream* os) {
    *os << row.name;
}

class StartAddress : public testing::TestWithParam<StartRow> {};

// A refused argument is no error: the shell starts all the same and shows the panel, so one body
// with two expected strings covers both outcomes.
TEST_P(StartAddress, WindowShowsTheAcceptedAddressOrThePanel) {
    const auto& row = GetParam();
    auto platform = platform_with_seen_panel();
    ASSERT_TRUE(platform);
    auto run = run_shell(*platform, row.args);
    ASSERT_TRUE(run) << run.error();

    auto posts = e2e::reports(*platform, "seen");
    ASSERT_EQ(posts.size(), 1u) << run->stderr_text();
    EXPECT_EQ(posts[0]["href"], row.shown);
    EXPECT_EQ(posts[0]["first"]["panel_url"], row.panel_url);
}

// The key in the query is the name the page reports under, and it must match the one the test
// collects.
const std::string seen_page = "/fixtures/e2e/start/seen.html?key=seen";
// The extra parameter sets this address apart from the bare page, so a row that uses it also shows
// that the whole query survives.
const std::string own_address = app_url(seen_page + "&from=argument");

// Both expectations are the panel address, because a refused argument must leave no trace in
// panel_url either.
StartRow refused(const char* name, std::vector<std::string> args) {
    return {name, std::move(args), e2e::panel_url, e2e::panel_url};
}

// The host has to match as a whole. In the user-info row the text before the "@" is only a user
// name and the real host is the one after it, so comparing the beginning of the string would
// wrongly accept it. Only the first argument is ever considered: a good address in second place
// does not help after a refusal. A sign-out switch with a value or in capitals is not taken as the
// switch, so it is handled like any other unusable address and the panel opens.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartAddress,
    testing::Values(StartRow{"OtherPathAndQuery", {own_address}, own_address, own_address},
                    StartRow{"HostInCapitalsKept",
                             {"https://APP.Kelvo.TEST" + seen_page},
                             app_url(seen_page),
                             "https://APP.Kelvo.TEST" + seen_page},
                    StartRow{"PortNotCompared",
                             {"https://app.kelvo.test:443" + seen_page},
                             app_url(seen_page),
                             "https://app.kelvo.test:443" + seen_page},
                    StartRow{"SecondArgumentIgnored",
                             {own_address, "https://play.kelvo.test/app/banking"},
                             own_address,
                             own_address},
                    refused("PlainHttp", {"http://" + e2e::app_host + seen_page}),
                    refused("OtherPlatformHost", {"https://play.kelvo.test" + seen_page}),
                    refused("SubDomainOfTheHost", {"https://sub.app.kelvo.test" + seen_page}),
                    refused("UserInfoBeforeAnotherHost",
                            {"https://app.kelvo.test@evil.example.test" + seen_page}),
                    refused("NotAnAddress", {"--start-fullscreen"}),
                    refused("SecondArgumentIgnoredAfterARefusal",
                            {"--start-fullscreen", own_address}),
                    refused("SignOutSwitchWithAValue", {"--kelvo-signout=1"}),
                    refused("SignOutSwitchInCapitals", {"--KELVO-SIGNOUT"})),
    [](const testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

// ---- Command-line modes open no window -------------------------------------------------------

struct ModeRow {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const ModeRow& row, std::ostream* os) {
    *os << row.name;
}

class CommandLineMode : public testing::TestWithParam<ModeRow> {};

TEST_P(CommandLineMode, EndsByItselfWithoutAWindow) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    // Makes the shell write a line for each finished load. Without it the search for "main loaded"
    // below would find nothing even if a window had opened.
    auto run = run_shell(*platform, GetParam().args, {{"WEBSHELL_TRACE_LOADS", "1"}});
    ASSERT_TRUE(run) << run.error();
    // Gives no status when the process is still running after 30 seconds, which is what a run that
    // opened a window would do.
    auto status = run->wait(30s);
    ASSERT_TRUE(status) << "still running\n" << run->stderr_text();
    EXPECT_EQ(run->stderr_text().find("webshell: main loaded"), std::string::npos)
        << run->stderr_text();
    // Stronger than the trace check: a load that was begun but never finished would still have
    // left a request on the server.
    EXPECT_TRUE(platform->server().requests().all().empty());
}

// The switch counts even in third place, and it wins over an acceptable start address in front of
// it.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineMode,
    testing::Values(ModeRow{"SignOutAsThirdArgument",
                            {"https://app.kelvo.test/app/banking", "second", "--kelvo-signout"}},
                    ModeRow{"SignInStateAlone", {"--kelvo-signin-state"}}),
    [](const testing::TestParamInfo<ModeRow>& info) { return std::string(info.param.name); });

// ---- Start-up that stops with status 101 -----------------------------------------------------

struct FailureRow {
    const char* name;
    std::vector<std::string> args;
    harness::Environment env;
    const char* message; // what standard error holds
};

void PrintTo(const FailureRow& row, std::ostream* os) {
    *os << row.name;
}

class StartFailure : public testing::TestWithParam<FailureRow> {};

TEST_P(StartFailure, StopsWithStatus101AndSaysWhy) {
    const auto& row = GetParam();
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    harness::Environment env = row.env;
    // The row is const and shared, so the trace variable goes into a copy of its environment.
    env.emplace_back("WEBSHELL_TRACE_LOADS", "1");
    auto run = run_shell(*platform, row.args, env);
    ASSERT_TRUE(run) << run.error();
    auto status = run->wait(30s);
    ASSERT_TRUE(status) << "still running\n" << run->stderr_text();
    // Compares the way of ending as well as the number, so a shell killed by a signal does not
    // pass.
    EXPECT_EQ(*status, (harness::ExitStatus{.exited = true, .code = 101})) << status->describe();
    const std::string err = run->stderr_text();
    // Searched for anywhere in the output, since libraries may write lines of their own before it.
    auto at = err.find(row.message);
    ASSERT_NE(at, std::string::npos) << err;
    // A message that ends in ": " is followed by the reason, on the same line.
    const std::string_view message = row.message;
    // With an empty reason the line break would sit exactly at at + message.size(), so it has to
    // be found further on than that.
    if (message.ends_with(": ")) {
        EXPECT_GT(err.find('\n', at), at + message.size()) << err;
    }
    EXPECT_EQ(err.find("webshell: main loaded"), std::string::npos) << err;
    EXPECT_TRUE(platform->server().requests().all().empty());
}

// GDK_BACKEND=x11 keeps GTK from turning to a Wayland display when the X display does not exist.
// The byte \xff occurs nowhere in UTF-8, and \xe9 opens a three-byte sequence that the argument's
// end cuts short. The later rows show that arguments after a valid address are checked too, and
// that the check comes before the sign-out switch takes effect.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartFailure,
    testing::Values(
        FailureRow{"NoDisplayServer",
                   {},
                   {{"DISPLAY", ":4242"}, {"GDK_BACKEND", "x11"}},
                   "error while running kelvo desktop shell: "},
        FailureRow{
            "FirstArgumentNotUtf8", {"https://app.kelvo.test/\xff\xfe"}, {}, "is not valid UTF-8"},
        FailureRow{"LaterArgumentNotUtf8", {own_address, "caf\xe9"}, {}, "is not valid UTF-8"},
        FailureRow{"NotUtf8BesideTheSignOutSwitch",
                   {"\xff", "--kelvo-signout"},
                   {},
                   "is not valid UTF-8"}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// ---- The rendering switches WebKit is started with -------------------------------------------

struct SwitchRow {
    const char* name;
    harness::Environment env;
    const char* dmabuf; // what WebKit's processes see
    const char* compositing;
};

void PrintTo(const SwitchRow& row, std::ostream* os) {
    *os << row.name;
}

class RenderingSwitches : public testing::TestWithParam<SwitchRow> {};

TEST_P(RenderingSwitches, WebKitProcessesSeeThem) {
    const auto& row = GetParam();
    auto platform = platform_with_seen_panel();
    ASSERT_TRUE(platform);
    auto run = run_shell(*platform, {}, row.env);
    ASSERT_TRUE(run) << run.error();
    // Has to come before the processes are listed: a page that has reported proves that WebKit's
    // processes are up.
    ASSERT_EQ(e2e::reports(*platform, "seen").size(), 1u) << run->stderr_text();

    // The shell sets them in its own environment, which /proc does not show for the shell itself,
    // only for the processes it starts afterwards: WebKit's network and web processes.
    const pid_t shell = run->process().pid();
    auto own = e2e::start::start_environment(shell);
    // Confirms what the shell was really given. Otherwise a "1" inherited from the surroundings of
    // the test run could pass for one the shell had set.
    for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
        auto given = std::find_if(row.env.begin(), row.env.end(),
                                  [&](const auto& entry) { return entry.first == name; });
        if (given == row.env.end())
            EXPECT_EQ(own.count(name), 0u) << name;
        else
            EXPECT_EQ(own[name], given->second) << name;
    }

    int webkit_processes = 0;
    for (const auto& child : e2e::start::children_of(shell)) {
        // The shell may have other children, such as helpers of the desktop libraries, whose
        // environment is of no interest here.
        if (!child.name.starts_with("WebKit"))
            continue;
        ++webkit_processes;
        auto env = e2e::start::start_environment(child.pid);
        // The count is checked first because operator[] yields "" for a missing variable, which
        // the row expecting an empty value could not tell from a variable set to "".
        EXPECT_EQ(env.count("WEBKIT_DISABLE_DMABUF_RENDERER"), 1u) << child.name;
        EXPECT_EQ(env["WEBKIT_DISABLE_DMABUF_RENDERER"], row.dmabuf) << child.name;
        EXPECT_EQ(env.count("WEBKIT_DISABLE_COMPOSITING_MODE"), 1u) << child.name;
        EXPECT_EQ(env["WEBKIT_DISABLE_COMPOSITING_MODE"], row.compositing) << child.name;
    }
    // Without a lower bound the loop could match no child at all and the test would pass having
    // compared nothing.
    EXPECT_GE(webkit_processes, 2);
}

// The shell fills in "1" only for a variable that is absent; one that is set keeps its value, even
// "0" or "". The last row shows that each is decided by itself: the first stays empty while the
// other, unset, becomes "1".
INSTANTIATE_TEST_SUITE_P(
    Rows, RenderingSwitches,
    testing::Values(SwitchRow{"UnsetBecomeOne", {}, "1", "1"},
                    SwitchRow{"ZeroStaysZero",
                              {{"WEBKIT_DISABLE_DMABUF_RENDERER", "0"},
                               {"WEBKIT_DISABLE_COMPOSITING_MODE", "0"}},
                              "0",
                              "0"},
                    SwitchRow{
                        "EmptyStaysEmpty", {{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}}, "", "1"}),
    [](const testing::TestParamInfo<SwitchRow>& info) { return std::string(info.param.name); });

// ---- The initialization script ----------------------------------------------------------------

TEST(InitScript, RunsBeforeThePageOnEveryLoadAndNotInFrames) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const std::string start = app_url("/fixtures/e2e/start/init_script.html");
    auto run = run_shell(*platform, {start}, {{"LANG", "de_DE.UTF-8"}});
    ASSERT_TRUE(run) << run.error();

    // The same page is loaded twice in one window and reports each time, so a script that was
    // injected for the first load only would show in the second report.
    auto loads = e2e::reports(*platform, "init", 2);
    ASSERT_EQ(loads.size(), 2u) << run->stderr_text();
    // The page numbers its loads from 1, so i = 0 goes with load 1; this also fixes the order of
    // the reports.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loads[i]["load"], i + 1);
        EXPECT_EQ(loads[i]["first"],
                  (json{{"panel_url", start}, {"boot_lang", "de"}, {"has_api", true}}))
            << "load " << i + 1;
    }
    // One report from the frame for each load of the page. The frame shares its parent's origin,
    // so the missing values come from its being a frame and not from a foreign address.
    auto frames = e2e::reports(*platform, "init-frame", 2);
    ASSERT_EQ(frames.size(), 2u) << run->stderr_text();
    for (const auto& frame : frames)
        EXPECT_EQ(frame, (json{{"panel_url", "undefined"},
                               {"boot_lang", "undefined"},
                               {"api", "undefined"},
                               {"same_origin_parent", true}}));
}

// ---- A start address that is not lower-case "http...": the shell's own page ---------------------

struct OwnPageRow {
    const char* name;
    // Handed over unchanged as the first argument, and expected back letter for letter as
    // panel_url.
    std::string start;
};

void PrintTo(const OwnPageRow& row, std::ostream* os) {
    *os << row.name;
}

class OwnPage : public testing::TestWithParam<OwnPageRow> {};

// The own page runs no script, so the test shell evaluates one there once it has loaded: it moves
// the window to a page on the start host and hands it what the own page held. With no permission
// handler a location request there is refused; a handler installed for the start host would have
// let it through.
TEST_P(OwnPage, ShownWithoutAPermissionHandler) {
    const auto& row = GetParam();
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    // Already has a query, so the script can append its "&note=" directly.
    const std::string after = app_url("/fixtures/e2e/start/permissions.html?key=after");
    // It also reads the page's own response headers: the configuration adds no policy to them.
    const std::string probe =
        "main if (location.protocol === 'shellapp:' && !window.e2eMoved) { window.e2eMoved = "
        "true; const seen = {href: location.href, panel_url: window.__KV_PANEL_URL, scripts: "
        "document.scripts.length, text: document.documentElement.textContent.trim(), frozen: "
        "Object.isFrozen(Object.prototype)}; fetch(location.href).then(r => r.headers.get("
        "'content-security-policy'), e => 'fetch failed: ' + e).then(csp => { seen.csp = csp; "
        "location.href = '" +
        after + "&note=' + encodeURIComponent(JSON.stringify(seen)); }); }";
    // Needs the test build, which knows KELVO_TEST_EVAL. That script runs after every committed
    // load in the window, the page it moves to included; its test of the protocol makes it do
    // nothing there, and e2eMoved keeps it from moving twice from the same document.
    auto run =
        run_shell(*platform, {row.start},
                  {{"WEBSHELL_TRACE_LOADS", "1"}, {"KELVO_TEST_EVAL", probe}}, KELVO_TEST_SHELL);
    ASSERT_TRUE(run) << run.error();

    // Waiting for this line first shows that the shell's own page finished loading, and separates
    // a failure there from one in the move that follows.
    EXPECT_TRUE(run->process().wait_for_stderr(
        "webshell: main loaded shellapp://localhost/index.html\n", 30s))
        << run->stderr_text();
    auto posts = e2e::reports(*platform, "after");
    ASSERT_EQ(posts.size(), 1u) << run->stderr_text();
    // The note arrives as JSON text inside the report. If it is missing it is compared as it
    // stands, so the test fails with a readable difference and get<std::string>() does not throw.
    // The null for csp is what headers.get returns for an absent header; a failed fetch would have
    // left a text there.
    const json& note = posts[0]["note"];
    EXPECT_EQ(note.is_string() ? json::parse(note.get<std::string>()) : note,
              (json{{"href", "shellapp://localhost/index.html"},
                    {"panel_url", row.start},
                    {"scripts", 0},
                    {"text", ""},
                    {"frozen", false},
                    {"csp", nullptr}}));
    EXPECT_EQ(posts[0]["frozen"], false) << "the remote page's object prototype is frozen";
    // Code 1 is PERMISSION_DENIED in the Geolocation API, as opposed to a position that is
    // unavailable or a timeout.
    EXPECT_EQ(posts[0]["location"]["code"], 1) << posts[0].dump();
    // The panel itself was never asked for.
    EXPECT_TRUE(platform->server().requests().for_path("/app/banking").empty());
}

// A URL parser would lower-case the scheme and trim the space, making both the panel address. The
// shell keeps the text as given in panel_url but shows its own page, unlike the refused rows
// above, which end up on the panel.
INSTANTIATE_TEST_SUITE_P(
    Rows, OwnPage,
    testing::Values(OwnPageRow{"SchemeInCapitals", "HTTPS://app.kelvo.test/app/banking"},
                    OwnPageRow{"LeadingSpace", " https://app.kelvo.test/app/banking"}),
    [](const testing::TestParamInfo<OwnPageRow>& info) { return std::string(info.param.name); });

} // namespace
