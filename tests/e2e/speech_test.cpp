// The speech commands in the real shell, with a recording spd-say and a `which` stand-in first
// on PATH: what the speech tool is started with, when nothing is started at all, the cached
// availability, and that no speaking process is left behind as a zombie.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "bridge_support.h"
#include "speech_support.h"
#include "start_support.h"

namespace {

using e2e::bridge::call;
using e2e::bridge::outcome_text;
using e2e::speech::Argv;
using e2e::speech::SpeechTools;
using nlohmann::json;

// Runs `calls` in the main window of a shell whose PATH starts with the tools' bin directory;
// gives the outcomes as "ok <json>" / "error <text>", or nothing when the page did not report.
std::vector<std::string> run_calls(const SpeechTools& tools, const json& calls,
                                   const std::string& rest_of_path = "/usr/bin:/bin") {
    // An empty result stands for a failed run: callers compare it with a non-empty list or with
    // the number of calls, so it cannot pass there unnoticed.
    auto platform = e2e::platform();
    if (!platform)
        return {};
    auto run = e2e::start_shell(*platform, {e2e::calls_page(e2e::app_host, "speech", calls)},
                                tools.env(rest_of_path));
    // The platform and the shell handle end with this function, but the recordings lie in the
    // caller's SpeechTools directory and can still be read afterwards.
    auto posts = e2e::reports(*platform, "speech");
    if (posts.size() != 1) {
        ADD_FAILURE() << "the calls page did not report\n"
                      << e2e::bridge::what_happened(*platform, run);
        return {};
    }
    std::vector<std::string> out;
    for (const auto& o : posts[0]["outcomes"])
        out.push_back(outcome_text(o));
    return out;
}

json speak(json args) {
    return call("tts_speak", std::move(args));
}

// The leading "error " is the prefix that outcome_text puts before a failed call's text, so the
// result compares directly with an outcome.
std::string invalid(const std::string& key, const std::string& why) {
    return "error invalid args `" + key + "` for command `tts_speak`: " + why;
}

// Counts letters, not bytes: each is two bytes in UTF-8, so 1000 letters are 2000 bytes. As the
// six letters repeat from the start, persian_letters(400) is exactly the beginning of
// persian_letters(1000), which lets a row check that the text is cut at 400 characters and not
// inside one.
std::string persian_letters(std::size_t count) {
    const std::vector<std::string> letters = {"س", "ل", "ا", "م", "ک", "و"};
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += letters[i % letters.size()];
    return out;
}

// A row that speaks needs a text of its own, since its recording is found by the last argument. An
// empty argv covers both a call that succeeds silently and one refused for its arguments.
struct SpeakRow {
    const char* name;
    json args;
    std::string outcome;
    Argv argv; // what the speech tool was started with; empty: nothing spoken
};

// A language is cut at its first "-" or "_", so "fa-IR" gives "fa" and "-x" gives an empty string,
// which is still passed after "-l"; null leaves the option out. The "--" keeps a text such as "-C
// --help" from being read as options.
TEST(Speech, WhatTheSpeechToolIsStartedWith) {
    const std::string thousand = persian_letters(1000);
    // The expected "-r" is (rate - 1) * 100, rounded and held between -90 and 100: 1.5 gives 50,
    // 0.125 gives -87.5 and so -88, 3 gives 200 and so 100, 0 gives -100 and so -90. 1.005 comes
    // out just under 0.5 in binary and rounds to 0. A missing or null rate counts as normal speed,
    // 0.
    const std::vector<SpeakRow> rows = {
        {"1000 Persian letters",
         {{"text", thousand}},
         "ok null",
         {"-r", "0", "--", persian_letters(400)}},
        {"white space only", {{"text", "   \n"}}, "ok null", {}},
        {"spaces kept", {{"text", " word "}}, "ok null", {"-r", "0", "--", " word "}},
        {"rate null",
         {{"text", "rate-null"}, {"rate", nullptr}},
         "ok null",
         {"-r", "0", "--", "rate-null"}},
        {"rate 3", {{"text", "rate-3"}, {"rate", 3}}, "ok null", {"-r", "100", "--", "rate-3"}},
        {"rate 0", {{"text", "rate-0"}, {"rate", 0}}, "ok null", {"-r", "-90", "--", "rate-0"}},
        {"rate -5",
         {{"text", "rate-neg"}, {"rate", -5}},
         "ok null",
         {"-r", "-90", "--", "rate-neg"}},
        {"rate 1.5",
         {{"text", "rate-1.5"}, {"rate", 1.5}},
         "ok null",
         {"-r", "50", "--", "rate-1.5"}},
        {"rate 0.8",
         {{"text", "rate-0.8"}, {"rate", 0.8}},
         "ok null",
         {"-r", "-20", "--", "rate-0.8"}},
        {"rate 0.125",
         {{"text", "rate-0.125"}, {"rate", 0.125}},
         "ok null",
         {"-r", "-88", "--", "rate-0.125"}},
        {"rate 1.005",
         {{"text", "rate-1.005"}, {"rate", 1.005}},
         "ok null",
         {"-r", "0", "--", "rate-1.005"}},
        {"rate beyond single precision",
         {{"text", "rate-huge"}, {"rate", 1e39}},
         "ok null",
         {"-r", "100", "--", "rate-huge"}},
        {"rate as a string",
         {{"text", "rate-string"}, {"rate", "1.5"}},
         invalid("rate", "[json.exception.type_error.302] type must be number, but is string"),
         {}},
        {"rate as a boolean",
         {{"text", "rate-bool"}, {"rate", true}},
         invalid("rate", "[json.exception.type_error.302] type must be number, but is boolean"),
         {}},
        {"lang fa-IR",
         {{"text", "lang-fa"}, {"lang", "fa-IR"}},
         "ok null",
         {"-r", "0", "-l", "fa", "--", "lang-fa"}},
        {"lang en_US",
         {{"text", "lang-en"}, {"lang", "en_US"}},
         "ok null",
         {"-r", "0", "-l", "en", "--", "lang-en"}},
        {"lang empty",
         {{"text", "lang-empty"}, {"lang", ""}},
         "ok null",
         {"-r", "0", "-l", "", "--", "lang-empty"}},
        {"lang beginning with a hyphen",
         {{"text", "lang-hyphen"}, {"lang", "-x"}},
         "ok null",
         {"-r", "0", "-l", "", "--", "lang-hyphen"}},
        {"lang null",
         {{"text", "lang-null"}, {"lang", nullptr}},
         "ok null",
         {"-r", "0", "--", "lang-null"}},
        {"text beginning with a hyphen",
         {{"text", "-C --help"}},
         "ok null",
         {"-r", "0", "--", "-C --help"}},
    };
    auto tools = SpeechTools::make({"which", "spd-say"});
    // All rows run in one shell, so outcome i belongs to row i and the extra last one to the stop.
    json calls = json::array();
    for (const auto& row : rows)
        calls.push_back(speak(row.args));
    calls.push_back(call("tts_stop"));
    const auto outcomes = run_calls(tools, calls);
    ASSERT_EQ(outcomes.size(), calls.size());

    // 17 of the 20 rows speak, so 35 recordings are due: 17 speaking calls and 18 cancels. The
    // exact counts also show that the silent and the refused rows do not even cancel.
    std::size_t expected_speaking = 0;
    for (const auto& row : rows)
        expected_speaking += row.argv.empty() ? 0 : 1;
    // Each speaking call and the stop cancel first, and were waited for before answering.
    const auto recorded = tools.calls(2 * expected_speaking + 1);
    EXPECT_EQ(e2e::speech::cancels(recorded), expected_speaking + 1);
    EXPECT_EQ(e2e::speech::spoken(recorded).size(), expected_speaking);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(outcomes[i], rows[i].outcome);
        // Recordings have no order, hence the search by text; a missing one gives an empty vector
        // and fails the comparison. Rows without an argv are covered by the totals above.
        if (!rows[i].argv.empty()) {
            EXPECT_EQ(e2e::speech::spoken_text(recorded, rows[i].argv.back()), rows[i].argv);
        }
    }
    EXPECT_EQ(outcomes.back(), "ok null");
}

TEST(Speech, AvailabilityIsAskedOnceWhileSpeakingFindsALaterInstall) {
    auto tools = SpeechTools::make({"which"});
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    const json before = {call("tts_available"), speak({{"text", "too early"}}), call("tts_stop")};
    const json after = {call("tts_available"), speak({{"text", "later"}})};
    auto env = tools.env();
    // The second page sits in another window of the same shell, because the remembered
    // availability has to outlive the install between the two reports.
    env.emplace_back("KELVO_TEST_WINDOWS",
                     "kelvo-battle-1 " +
                         e2e::bridge::counted_page(e2e::app_host, "after", after, "go=after-go"));
    auto run = e2e::start_shell(*platform, {e2e::calls_page(e2e::app_host, "before", before)}, env,
                                KELVO_TEST_SHELL);
    auto first = e2e::reports(*platform, "before");
    ASSERT_EQ(first.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& out = first[0]["outcomes"];
    EXPECT_EQ(outcome_text(out[0]), "ok false");
    EXPECT_EQ(outcome_text(out[1]), "error no tts backend");
    EXPECT_EQ(outcome_text(out[2]), "ok null");
    ASSERT_EQ(e2e::reports(*platform, "after").size(), 1u); // waiting for the go-ahead

    // The tool must be in place before the go-ahead, or the second page could speak while there is
    // still nothing to find.
    tools.install("spd-say");
    platform->server().results().add("after-go", "{}");
    auto second = e2e::reports(*platform, "after", 2);
    ASSERT_EQ(second.size(), 2u) << e2e::bridge::what_happened(*platform, run);
    // Still false although spd-say is now on PATH: the first answer is kept, while the speak call
    // after it looks again and succeeds.
    EXPECT_EQ(outcome_text(second[1]["outcomes"][0]), "ok false");
    EXPECT_EQ(outcome_text(second[1]["outcomes"][1]), "ok null");
    // Just the later speak leaves traces, one cancel and one speaking call; the early speak and
    // stop had no tool to start.
    const auto recorded = tools.calls(2);
    EXPECT_EQ(e2e::speech::spoken_text(recorded, "later"), (Argv{"-r", "0", "--", "later"}));
    EXPECT_EQ(recorded.size(), 2u);
}

// A speech tool that is found but cannot be run: the cancel call's failure is passed over, the
// speaking call's is the answer.
TEST(Speech, AToolThatCannotStartAnswersTheSystemsText) {
    auto tools = SpeechTools::make({"which"});
    {
        // The block closes the file before the shell runs it; a file still open for writing fails
        // with a different error. The literal is split because "\x7fE" would be read as one longer
        // hex escape.
        std::ofstream out(tools.bin() / "spd-say", std::ios::binary);
        out << "\x7f"
            << "ELF, but not a program";
    }
    std::filesystem::permissions(tools.bin() / "spd-say", std::filesystem::perms::owner_all);
    const auto outcomes =
        run_calls(tools, {speak({{"text", "x"}}), call("tts_stop"), call("tts_available")});
    // Availability is true because it asks whether the tool is found, not whether it runs.
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"error Exec format error", "ok null", "ok true"}));
}

// With an empty rest, PATH is the bin directory alone, so no system `which` can step in and the
// spd-say lying there goes unfound. The empty text gets the error too: the tool is looked for
// before the text is judged.
TEST(Speech, WithoutWhichEveryProbeFails) {
    auto tools = SpeechTools::make({"spd-say"});
    const auto outcomes =
        run_calls(tools,
                  {call("tts_available"), speak({{"text", "x"}}), speak({{"text", ""}}),
                   call("tts_stop"), call("tts_available")},
                  "");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok false", "error no tts backend",
                                                  "error no tts backend", "ok null", "ok false"}));
    EXPECT_TRUE(tools.calls().empty());
}

TEST(Speech, OneHundredSpeakCallsLeaveNoZombie) {
    auto tools = SpeechTools::make({"which", "spd-say"});
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    json calls = json::array();
    for (int i = 0; i < 100; ++i)
        calls.push_back(speak({{"text", "call " + std::to_string(i)}}));
    // Too many for an address: the page fetches them from the stand-in.
    platform->server().results().add("many-calls", calls.dump());
    auto run = e2e::start_shell(
        *platform, {e2e::fixture_url(e2e::app_host, "bridge/calls_counted.html", "key=many")},
        tools.env());
    ASSERT_EQ(e2e::reports(*platform, "many").size(), 1u)
        << e2e::bridge::what_happened(*platform, run);
    // Each call leaves a cancel and a speaking recording, 200 in all. Checking them first makes
    // sure that there were processes to reap.
    ASSERT_EQ(e2e::speech::spoken(tools.calls(200)).size(), 100u);
    // The last speaking processes may still be ending; each is reaped as soon as it has.
    const pid_t shell = run.process().pid();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<e2e::start::ProcessInfo> zombies;
    do {
        // Cleared on every round, so just the latest look counts: a zombie caught between its exit
        // and its reaping is no failure if it is gone within 20 seconds. Children still running
        // are ignored.
        zombies.clear();
        for (const auto& child : e2e::start::children_of(shell))
            if (child.state == 'Z')
                zombies.push_back(child);
        if (zombies.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    // The message is built only when the check fails, so zombies[0] is not touched on an empty
    // list.
    EXPECT_TRUE(zombies.empty()) << zombies.size() << " zombies, the first " << zombies[0].name;
}

} // namespace
