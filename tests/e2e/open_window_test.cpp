// Further panel windows: the address rule, label cleaning, sizes and titles, the page script of
// an extra window, and what the grants let such a window do.
#include <gtest/gtest.h>

#include <sstream>

#include "driver_support.h"
#include "start_support.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string persian_word = "کلوو";

struct OpenWindow : ::testing::Test {
    void SetUp() override {
        platform = e2e::platform();
        ASSERT_TRUE(platform);
        main.emplace(*platform, "opener");
        auto started = e2e::start::run_shell(*platform, {main->url()});
        ASSERT_TRUE(started) << started.error();
        run.emplace(std::move(*started));
        ASSERT_TRUE(main->ready()) << run->stderr_text();
    }
    json open(json args) { return main->call("kelvo_open_window", std::move(args)); }
    json labels() {
        auto all = main->call("plugin:window|get_all_windows");
        return all.value("ok", false) ? all["value"] : json();
    }
    bool eventually(const std::function<bool()>& f) {
        for (int i = 0; i < 100; ++i) {
            if (f())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // Inner size of an extra window as its own page's framework query answers it.
    json inner_size(e2e::Driver& page) { return page.call("plugin:window|inner_size")["value"]; }

    std::unique_ptr<harness::TestPlatform> platform;
    std::optional<e2e::Driver> main;
    std::optional<harness::ShellRun> run;
};

TEST_F(OpenWindow, AddressesAreCheckedBeforeAnythingElse) {
    const std::string host = e2e::app_host;
    struct Row {
        std::string url;
        std::string error;
    } rows[] = {
        {"http://" + host + "/app/banking", "kelvo_open_window: foreign host refused"},
        {"https://play.kelvo.test/app/banking", "kelvo_open_window: foreign host refused"},
        {"https://example.test/", "kelvo_open_window: foreign host refused"},
        {"/app/banking", "kelvo_open_window: bad address"},
        {"app/banking", "kelvo_open_window: bad address"},
        {"https://", "kelvo_open_window: bad address"},
    };
    for (const auto& row : rows) {
        // A label that is open already does not let a refused address through.
        auto r = open({{"url", row.url}, {"label", "main"}});
        EXPECT_EQ(r["error"], row.error) << row.url;
    }
    auto missing = open({{"label", "x"}});
    EXPECT_NE(missing["error"].get<std::string>().find("invalid args `url`"), std::string::npos);
    EXPECT_EQ(labels(), json::array({"main"}));
}

TEST_F(OpenWindow, LabelsAreCleanedAndAnOpenLabelIsShownNotOpenedAgain) {
    const std::string page = e2e::fixture_url(e2e::app_host, "e2e/blank.html");
    EXPECT_EQ(open({{"url", page}})["ok"], true);
    EXPECT_TRUE(eventually([&] { return labels() == json::array({"kelvo-game", "main"}); }));
    // Persian letters and digits only clean to nothing: the same window, shown again.
    EXPECT_EQ(open({{"url", page}, {"label", "بازی۱۲"}})["ok"], true);
    EXPECT_EQ(open({{"url", page}, {"label", ""}})["ok"], true);
    EXPECT_EQ(labels(), json::array({"kelvo-game", "main"}));

    EXPECT_EQ(open({{"url", page}, {"label", "private- a.b/c!d 9_ü"}})["ok"], true);
    const std::string sixty(60, 'q');
    EXPECT_EQ(open({{"url", page}, {"label", "private-" + sixty}})["ok"], true);
    EXPECT_TRUE(eventually([&] {
        return labels() == json::array({"kelvo-game", "main", "private-abcd9_",
                                        "private-" + std::string(40, 'q')});
    })) << labels().dump();

    // "main": the main window is shown and focused, its page stays.
    EXPECT_EQ(open({{"url", page}, {"label", "main"}})["ok"], true);
    EXPECT_EQ(main->eval("location.pathname")["value"], "/fixtures/e2e/driver.html");
    EXPECT_TRUE(
        eventually([&] { return main->call("plugin:window|is_focused")["value"] == true; }));
}

TEST_F(OpenWindow, SizesTitlesAndThePageScriptOfAnExtraWindow) {
    e2e::Driver small(*platform, "small");
    EXPECT_EQ(open({{"url", small.url()},
                    {"label", "private-small"},
                    {"width", 100},
                    {"height", 5000}})["ok"],
              true);
    ASSERT_TRUE(small.ready()) << run->stderr_text();
    // The width is raised to 480. The height asked for is 4320, more than the 1080 lines of the
    // test screen: the window manager fits a new window onto the screen, so X shows less.
    EXPECT_TRUE(eventually([&] { return inner_size(small)["width"] == 480; })) << inner_size(small);
    EXPECT_GT(inner_size(small)["height"].get<int>(), 800);
    EXPECT_EQ(small.call("plugin:window|title")["value"], persian_word);

    // An explicit port on the application host is accepted; an empty title stays empty.
    e2e::Driver plain(*platform, "plain");
    std::string with_port = plain.url();
    with_port.replace(with_port.find(e2e::app_host), e2e::app_host.size(), "APP.KELVO.TEST:443");
    EXPECT_EQ(open({{"url", with_port}, {"label", "private-plain"}, {"title", ""}})["ok"], true);
    ASSERT_TRUE(plain.ready()) << run->stderr_text();
    const json defaults = {{"width", 1280}, {"height", 800}};
    EXPECT_TRUE(eventually([&] { return inner_size(plain) == defaults; })) << inner_size(plain);
    EXPECT_EQ(plain.call("plugin:window|title")["value"], "");
    // The host was lower-cased by the parser before loading.
    EXPECT_EQ(plain.eval("location.host")["value"], e2e::app_host);

    // The built-in address, no boot language, and nothing of it in a frame.
    EXPECT_EQ(plain.eval("window.__KV_PANEL_URL")["value"], e2e::panel_url);
    EXPECT_EQ(plain.eval("typeof window.__KV_BOOT_LANG")["value"], "undefined");
    auto in_frame = plain.eval(R"(new Promise((resolve) => {
        const f = document.createElement("iframe");
        f.src = "/fixtures/e2e/blank.html";
        f.onload = () => resolve(typeof f.contentWindow.__KV_PANEL_URL);
        document.body.appendChild(f);
    }))");
    EXPECT_EQ(in_frame["value"], "undefined") << in_frame.dump();
}

TEST_F(OpenWindow, AGameWindowCanCallNothingAPrivateOneCan) {
    e2e::Driver game(*platform, "game");
    EXPECT_EQ(open({{"url", game.url()}})["ok"], true);
    ASSERT_TRUE(game.ready()) << run->stderr_text();
    auto refused = game.call("kelvo_window_ctl", {{"op", "front"}});
    EXPECT_EQ(refused["error"], "Command kelvo_window_ctl not allowed by ACL");

    e2e::Driver priv(*platform, "priv");
    EXPECT_EQ(open({{"url", priv.url()}, {"label", "private-x"}})["ok"], true);
    ASSERT_TRUE(priv.ready()) << run->stderr_text();
    EXPECT_EQ(priv.call("kelvo_window_ctl", {{"op", "front"}})["ok"], true);
}

TEST_F(OpenWindow, ManyCallsAtOnceAreEachAnswered) {
    const std::string page = e2e::fixture_url(e2e::app_host, "e2e/blank.html");
    auto r = main->eval(R"((async () => {
        const open = (label) => window.__WEBSHELL__.core.invoke("kelvo_open_window",
            { url: ")" + page +
                            R"(", label }).then(() => "ok", (e) => String(e));
        const calls = [];
        for (let i = 0; i < 20; i++) calls.push(open("private-r" + i));
        for (let i = 0; i < 20; i++) calls.push(open("private-same"));
        const answers = await Promise.all(calls);
        // Asked here, in the same turn: once the new windows cover this one, the engine throttles
        // this page's timers, and the driver's next poll may come late.
        const labels = await window.__WEBSHELL__.core.invoke("plugin:window|get_all_windows", {});
        return { answers, labels };
    })())",
                        90s);
    ASSERT_EQ(r["ok"], true) << r.dump() << run->stderr_text();
    const json& answers = r["value"]["answers"];
    ASSERT_EQ(answers.size(), 40u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(answers[i], "ok") << i;
    // Racing calls for one label may meet it in use already; any other answer is a fault.
    for (int i = 20; i < 40; ++i) {
        const std::string got = answers[i];
        EXPECT_TRUE(got == "ok" || got.find("private-same") != std::string::npos) << got;
    }
    EXPECT_EQ(r["value"]["labels"].size(), 22u) << r.dump();
    EXPECT_FALSE(run->process().wait(0ms)) << "the shell ended: " << run->stderr_text();
}

} // namespace
