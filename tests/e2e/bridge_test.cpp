// The command bridge seen from pages: who can reach it (the top document only, not frames inside
// it), which address a call is attributed to (the document's real one, whatever its script
// claims), and that every call in flight gets exactly one answer.
#include <gtest/gtest.h>

#include "bridge_support.h"

namespace {

using e2e::bridge::call;
using e2e::bridge::via_goto;
using nlohmann::json;
using namespace std::chrono_literals;

const std::string not_own_ready = "ready: not the application's own page";
const std::string not_own_gate = "gate: not the application's own page";

// ---- Frames inside the panel page -------------------------------------------------------------

struct FramePosts {
    json top;   // frames_top.html: the probes of "bridge-probe" that reached the top page
    json child; // frames_child.html: what each of the frame's tries did
};

// The main window shows frames_top.html on the application host with frames_child.html of
// `child_host` inside it.
FramePosts frame_run(const std::string& child_host) {
    auto platform = e2e::platform();
    if (!platform)
        return {};
    const std::string child = e2e::fixture_url(child_host, "bridge/frames_child.html", "key=child");
    auto run = e2e::start_shell(*platform,
                                {e2e::fixture_url(e2e::app_host, "bridge/frames_top.html",
                                                  "key=top&child=" + e2e::percent_encode(child))},
                                {{"WEBSHELL_TRACE_LOADS", "1"}});
    auto child_posts = e2e::reports(*platform, "child");
    auto top_posts = e2e::reports(*platform, "top");
    if (child_posts.size() != 1 || top_posts.size() != 1) {
        ADD_FAILURE() << "the frame pages did not report\n"
                      << e2e::bridge::what_happened(*platform, run);
        return {};
    }
    return {top_posts[0], child_posts[0]};
}

json probe(std::string_view from) {
    return {{"from", from}};
}

TEST(Frames, ACrossOriginFrameGetsNoCommandRun) {
    auto posts = frame_run("evil.example.test");
    ASSERT_TRUE(posts.top.is_object() && posts.child.is_object());
    const json& tries = posts.child["tries"];
    EXPECT_EQ(posts.child["href"],
              e2e::fixture_url("evil.example.test", "bridge/frames_child.html", "key=child"));
    // No page API and no message handler of its own, and the top page's are out of reach.
    EXPECT_EQ(tries["own_api"], "undefined");
    EXPECT_EQ(tries["own_message_handlers"], "undefined");
    EXPECT_EQ(tries["top_api"], "threw SecurityError");
    EXPECT_EQ(tries["top_api_emit"], "threw SecurityError");
    EXPECT_EQ(tries["top_api_ready"], "threw SecurityError");
    EXPECT_EQ(tries["top_api_gate"], "threw SecurityError");
    // A forged call event on the top window throws; on its own window nobody listens.
    EXPECT_EQ(tries["top_dispatch"], "threw SecurityError");
    EXPECT_EQ(tries["own_dispatch"], "ok true");
    // Messages to the top page arrive as messages and nothing more.
    EXPECT_EQ(tries["post_message"], "ok null");
    EXPECT_EQ(tries["post_message_object"], "ok null");
    EXPECT_EQ(posts.top["messages"].size(), 3u) << posts.top.dump();
    // Of all the frame's emits, none ran: only the top page's own probe arrived.
    EXPECT_EQ(posts.top["received"], json::array({probe("top")})) << posts.top.dump();
}

// A frame of the top page's own origin has no page API of its own either, but the same-origin
// rules give it the top window, and with it the top page's API and forwarder: its calls are the
// top page's calls, attributed to the top document's address.
TEST(Frames, ASameOriginFrameCallsAsTheTopPage) {
    auto posts = frame_run(e2e::app_host);
    ASSERT_TRUE(posts.top.is_object() && posts.child.is_object());
    const json& tries = posts.child["tries"];
    EXPECT_EQ(tries["own_api"], "undefined");
    EXPECT_EQ(tries["own_message_handlers"], "undefined");
    EXPECT_EQ(tries["own_dispatch"], "ok true");
    EXPECT_EQ(tries["top_api"], "ok \"object\"");
    EXPECT_EQ(tries["top_dispatch"], "ok true");
    EXPECT_EQ(tries["top_api_emit"], "ok null");
    EXPECT_EQ(tries["top_api_ready"], "ok null");
    EXPECT_EQ(tries["top_api_gate"], "ok null");
    EXPECT_EQ(posts.top["received"],
              json::array({probe("top-dispatch"), probe("top-api"), probe("top")}))
        << posts.top.dump();
}

// ---- The address a call is attributed to -------------------------------------------------------

// fake_address.html on `host`, claiming the panel address: in the main window, or in a child
// window of `child_label`. Its one report, or null.
json fake_address_run(const std::string& host, const std::string& child_label = {}) {
    auto platform = e2e::platform();
    if (!platform)
        return nullptr;
    const std::string page = e2e::fixture_url(
        host, "bridge/fake_address.html", "key=fake&claim=" + e2e::percent_encode(e2e::panel_url));
    harness::Environment env = {{"WEBSHELL_TRACE_LOADS", "1"}};
    if (!child_label.empty())
        env.emplace_back("KELVO_TEST_WINDOWS", child_label + " " + page);
    auto run = child_label.empty() ? e2e::start_shell(*platform, {via_goto(page)}, env)
                                   : e2e::start_shell(*platform, {}, env, KELVO_TEST_SHELL);
    auto posts = e2e::reports(*platform, "fake");
    if (posts.size() != 1) {
        ADD_FAILURE() << "fake_address.html did not report\n"
                      << e2e::bridge::what_happened(*platform, run);
        return nullptr;
    }
    return posts[0];
}

TEST(Attribution, APageFakingTheAppAddressIsSeenAtItsRealOne) {
    const json report = fake_address_run("play.kelvo.test");
    ASSERT_TRUE(report.is_object());
    SCOPED_TRACE(report.dump(1));

    // What the page's script could not change...
    const json& tampering = report["tampering"];
    for (const char* what : {"define_window_location", "assign_window_location_href_getter",
                             "define_document_location", "assign_api", "delete_api", "redefine_api",
                             "replace_invoke", "replace_core"})
        EXPECT_EQ(tampering[what], "threw TypeError") << what;
    EXPECT_EQ(tampering["history_replace_state"], "threw SecurityError");
    EXPECT_EQ(tampering["set_document_domain"], "threw SecurityError");
    // ...and what it did change, in its own eyes.
    const json& seen = report["seen"];
    EXPECT_EQ(seen["document_url"], e2e::panel_url);
    EXPECT_EQ(seen["document_uri"], e2e::panel_url);
    EXPECT_EQ(seen["document_domain"], e2e::app_host);
    EXPECT_EQ(seen["location_href"], report["href"]);
    EXPECT_TRUE(seen["location_href"].get<std::string>().starts_with("https://play.kelvo.test/"));
    EXPECT_EQ(seen["api_frozen"], true);
    EXPECT_EQ(seen["message_handlers"], "undefined");

    // The shell still sees the page where it is.
    const json& out = report["outcomes"];
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]["error"], not_own_ready);
    EXPECT_EQ(out[1]["error"], not_own_gate);
    EXPECT_EQ(out[2]["error"], not_own_gate);
    for (const auto& o : out)
        EXPECT_EQ(o["replies"], 1);

    // The forwarder's event forged by hand, with the claimed address (and the label "main") in
    // every field a reader might take it from, is attributed the real address too.
    const json& forged = report["forged"];
    ASSERT_EQ(forged.size(), 3u);
    EXPECT_EQ(forged[0], (json{{"ok", false}, {"error", not_own_ready}}));
    EXPECT_EQ(forged[1], (json{{"ok", false}, {"error", not_own_gate}}));
    EXPECT_EQ(forged[2], (json{{"ok", false}, {"error", "malformed command call"}}));
}

// The same page where a believed claim would have opened a door: on a foreign host, whose calls
// the grants refuse outright, and in a child window on the application host itself.
struct ForgeRow {
    std::string name, host, child_label, ready, gate;
};
std::ostream& operator<<(std::ostream& os, const ForgeRow& row) {
    return os << row.name;
}

class ForgedCalls : public testing::TestWithParam<ForgeRow> {};

TEST_P(ForgedCalls, AreAttributedToTheRealCaller) {
    const ForgeRow& row = GetParam();
    const json report = fake_address_run(row.host, row.child_label);
    ASSERT_TRUE(report.is_object());
    SCOPED_TRACE(report.dump(1));
    const std::string gate_show =
        row.gate == not_own_gate ? not_own_gate : "Command kelvo_gate_show not allowed by ACL";
    const json& out = report["outcomes"];
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]["error"], row.ready);
    EXPECT_EQ(out[1]["error"], row.gate);
    EXPECT_EQ(out[2]["error"], gate_show);
    const json& forged = report["forged"];
    ASSERT_EQ(forged.size(), 3u);
    EXPECT_EQ(forged[0], (json{{"ok", false}, {"error", row.ready}}));
    EXPECT_EQ(forged[1], (json{{"ok", false}, {"error", row.gate}}));
}

INSTANTIATE_TEST_SUITE_P(Rows, ForgedCalls,
                         testing::Values(ForgeRow{"ForeignHostInTheMainWindow", "evil.example.test",
                                                  "", "Command kelvo_app_ready not allowed by ACL",
                                                  "Command kelvo_gate_open not allowed by ACL"},
                                         ForgeRow{"ChildWindowOnTheAppHost", e2e::app_host,
                                                  "kelvo-battle-1", not_own_ready, not_own_gate}),
                         [](const auto& info) { return info.param.name; });

// A page of another platform host that has set the window on its way to the application host
// still calls from where it is until the new page replaces it.
TEST(Attribution, APageLeavingForTheAppHostIsSeenWhereItStillIs) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    platform->server().replies().set_standing(
        "/app/slow",
        standin::Reply{.body = "<p>arrived</p>", .content_type = "text/html", .delay_ms = 20000});
    const json calls = {call("kelvo_app_ready"), call("kelvo_gate_open")};
    const std::string page =
        e2e::fixture_url("play.kelvo.test", "bridge/calls_while_leaving.html",
                         "key=leave&wait=500&calls=" + e2e::percent_encode(calls.dump()) + "&to=" +
                             e2e::percent_encode("https://" + e2e::app_host + "/app/slow"));
    auto run = e2e::start_shell(*platform, {via_goto(page)}, {{"WEBSHELL_TRACE_LOADS", "1"}});
    auto posts = e2e::reports(*platform, "leave");
    ASSERT_EQ(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    ASSERT_FALSE(platform->server().requests().for_path("/app/slow").empty())
        << "the window never left";
    const json& out = posts[0]["outcomes"];
    ASSERT_EQ(out.size(), 2u) << posts[0].dump();
    EXPECT_EQ(out[0]["error"], not_own_ready);
    EXPECT_EQ(out[1]["error"], not_own_gate);
}

// ---- Answers ----------------------------------------------------------------------------------

TEST(Answers, AThousandCallsInFlightAnswerOnceEach) {
    auto platform = e2e::platform();
    ASSERT_TRUE(platform);
    auto run = e2e::start_shell(
        *platform, {e2e::fixture_url(e2e::app_host, "bridge/flood.html", "key=flood&n=1000")},
        {{"WEBSHELL_TRACE_LOADS", "1"}});
    auto posts = e2e::reports(*platform, "flood", 1, 60s);
    ASSERT_EQ(posts.size(), 1u) << e2e::bridge::what_happened(*platform, run);
    const json& report = posts[0];
    SCOPED_TRACE(report.dump(1));
    EXPECT_EQ(report["finished"], true);
    EXPECT_EQ(report["settled_once"], 1000);
    EXPECT_EQ(report["replies"], 1000);
    EXPECT_EQ(report["answered_calls"], 1000);
    EXPECT_EQ(report["answered_twice"], 0);
    // flood.html cycles through these five calls; each kind answers alike every time.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"kelvo_app_ready", "ok null"},
        {"kelvo_window_ctl", "error kelvo_window_ctl: unknown op"},
        {"tts_speak", "error invalid args `text` for command `tts_speak`: command tts_speak "
                      "missing required key text"},
        {"plugin:window|is_visible", "ok true"},
        {"kelvo_window_ctl", "error invalid args `op` for command `kelvo_window_ctl`: command "
                             "kelvo_window_ctl missing required key op"},
    };
    ASSERT_EQ(report["kinds"].size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const json& kind = report["kinds"][i];
        EXPECT_EQ(kind["cmd"], kinds[i].first);
        EXPECT_EQ(kind["settled"], 200);
        EXPECT_EQ(kind["outcomes"], (json{{kinds[i].second, 200}}));
    }
}

} // namespace
