// The desktop bridge in a real page of the main window: the panel's speech messages reach the
// speech tool (a recording stand-in first on PATH) as the bridge passes them on, pings are
// answered only while speech is available, and messages from frames of other origins count for
// nothing.
#include <gtest/gtest.h>

#include "bridge_support.h"
#include "shell_scripts.h"
#include "speech_support.h"

namespace {

using e2e::speech::Argv;
using e2e::speech::SpeechTools;
using nlohmann::json;

json send(json message) {
    return {{"send", std::move(message)}};
}
json speak(json fields) {
    fields["type"] = "kelvo.tts.speak";
    return send(std::move(fields));
}
const json settle = {{"settle", true}};

std::string bridge_page(std::string_view host, const json& steps) {
    return e2e::fixture_url(host, "speech/bridge.html",
                            "key=bridge&steps=" + e2e::percent_encode(steps.dump()));
}

// A frame on `host` that posts one speak message of `text` to the page.
json frame_speaking(std::string_view host, const std::string& text) {
    const json msgs = json::array({{{"type", "kelvo.tts.speak"}, {"text", text}}});
    return {{"frame", e2e::fixture_url(host, "speech/frame.html",
                                       "msgs=" + e2e::percent_encode(msgs.dump()))}};
}

// The bridge page's report after a run with `tools` on PATH, and `eval` run by the test shell.
json bridge_run(const SpeechTools& tools, std::string_view host, const json& steps,
                const std::string& eval = {}) {
    auto platform = e2e::platform();
    if (!platform)
        return nullptr;
    auto env = tools.env();
    if (!eval.empty())
        env.emplace_back("KELVO_TEST_EVAL", "main " + eval);
    // The shell starts only on the application host; goto.html moves it on from there.
    std::string page = bridge_page(host, steps);
    if (host != e2e::app_host)
        page = e2e::bridge::via_goto(page);
    auto run = e2e::start_shell(*platform, {page}, env,
                                eval.empty() ? std::string() : std::string(KELVO_TEST_SHELL));
    auto posts = e2e::reports(*platform, "bridge");
    if (posts.size() != 1) {
        ADD_FAILURE() << "the bridge page did not report\n"
                      << e2e::bridge::what_happened(*platform, run);
        return nullptr;
    }
    return posts[0];
}

TEST(DesktopBridge, PassesTheMessagesOnAsItReadsThem) {
    const std::string own = "https://" + e2e::app_host;
    const std::string a399(399, 'a');
    const std::string c399(399, 'c');
    struct Spoken {
        json message;
        Argv argv; // empty: nothing spoken
    };
    const std::vector<Spoken> spoken = {
        {{{"text", a399 + " " + std::string(100, 'b')}}, {"-r", "0", "-l", "fa", "--", a399}},
        // The cut would split the emoji's surrogate pair: its first half goes as well.
        {{{"text", c399 + "\U0001F600zz"}}, {"-r", "0", "-l", "fa", "--", c399}},
        {{{"text", "  rate-2 "}, {"rate", 2}}, {"-r", "100", "-l", "fa", "--", "rate-2"}},
        {{{"text", "rate-2.5"}, {"rate", 2.5}}, {"-r", "0", "-l", "fa", "--", "rate-2.5"}},
        {{{"text", "rate-0"}, {"rate", 0}}, {"-r", "0", "-l", "fa", "--", "rate-0"}},
        {{{"text", "rate-negative"}, {"rate", -1}}, {"-r", "0", "-l", "fa", "--", "rate-negative"}},
        {{{"text", "rate-string"}, {"rate", "1.5"}}, {"-r", "0", "-l", "fa", "--", "rate-string"}},
        {{{"text", "rate-0.5"}, {"rate", 0.5}}, {"-r", "-50", "-l", "fa", "--", "rate-0.5"}},
        {{{"text", "lang-en"}, {"lang", "en-US"}}, {"-r", "0", "-l", "en", "--", "lang-en"}},
        {{{"text", "lang-empty"}, {"lang", ""}}, {"-r", "0", "-l", "", "--", "lang-empty"}},
        {{{"text", " \n\t "}}, {}},
        {{{"text", 5}}, {}},
    };
    json steps = json::array({{{"evaluated", true}},
                              send({{"type", "kelvo.tts.stop"}}), // before any probe: nothing
                              send({{"type", "kelvo.tts.ping"}}),
                              settle});
    for (const auto& s : spoken)
        steps.push_back(speak(s.message));
    // Ignored before the origin is looked at, or for their origin.
    steps.push_back(send({{"type", "other.speak"}, {"text", "no-prefix"}}));
    steps.push_back(send({{"type", 7}, {"text", "type-number"}}));
    steps.push_back(frame_speaking("evil.example.test", "foreign"));
    steps.push_back(frame_speaking("kelvo.test.example.test", "mid-host"));
    steps.push_back(frame_speaking("evilkelvo.test", "no-dot"));
    steps.push_back(frame_speaking("sub.app.kelvo.test", "subdomain"));
    steps.push_back(frame_speaking("kelvo.test", "domain"));
    steps.push_back(settle);
    steps.push_back(send({{"type", "kelvo.tts.stop"}})); // now known to be available
    steps.push_back(send({{"type", "kelvo.tts.ping"}}));
    steps.push_back(settle);

    auto tools = SpeechTools::make({"which", "spd-say"});
    // The test shell runs the bridge script a second time once the page has loaded.
    const std::string again =
        std::string(kelvo::desktop_bridge_script()) +
        "\nwindow.__kvEvaluated=true;window.dispatchEvent(new Event('kv-evaluated'));";
    const json report = bridge_run(tools, e2e::app_host, steps, again);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["desktop"], true);
    // One pong for each ping, to the page's own origin.
    EXPECT_EQ(report["pongs"], json::array({own, own})) << report.dump();

    std::size_t expected = 0;
    for (const auto& s : spoken)
        expected += s.argv.empty() ? 0 : 1;
    expected += 2; // the frames of the platform's domain and of a subdomain of it
    // Every speaking call cancels first and waits for that; the last stop cancels too.
    const auto recorded = tools.calls(2 * expected + 1);
    EXPECT_EQ(e2e::speech::cancels(recorded), expected + 1);
    EXPECT_EQ(e2e::speech::spoken(recorded).size(), expected);
    for (const auto& s : spoken)
        if (!s.argv.empty()) {
            EXPECT_EQ(e2e::speech::spoken_text(recorded, s.argv.back()), s.argv) << s.message;
        }
    EXPECT_EQ(e2e::speech::spoken_text(recorded, "subdomain"),
              (Argv{"-r", "0", "-l", "fa", "--", "subdomain"}));
    EXPECT_EQ(e2e::speech::spoken_text(recorded, "domain"),
              (Argv{"-r", "0", "-l", "fa", "--", "domain"}));
}

TEST(DesktopBridge, StaysSilentWithoutSpeech) {
    const json steps = {send({{"type", "kelvo.tts.ping"}}), settle,
                        speak({{"text", "nobody hears this"}}), send({{"type", "kelvo.tts.ping"}}),
                        settle};
    auto tools = SpeechTools::make({"which"});
    const json report = bridge_run(tools, e2e::app_host, steps);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["desktop"], true);
    EXPECT_EQ(report["pongs"], json::array()) << report.dump();
}

// On a host the grants do not admit, tts_available is refused: speech stays off for the
// document although the tool is there.
TEST(DesktopBridge, ARefusedProbeLeavesSpeechOff) {
    const json steps = {send({{"type", "kelvo.tts.ping"}}), settle,
                        speak({{"text", "refused"}}),       send({{"type", "kelvo.tts.stop"}}),
                        send({{"type", "kelvo.tts.ping"}}), settle};
    auto tools = SpeechTools::make({"which", "spd-say"});
    const json report = bridge_run(tools, "example.test", steps);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["desktop"], true);
    EXPECT_EQ(report["pongs"], json::array()) << report.dump();
    EXPECT_TRUE(tools.calls().empty());
}

} // namespace
