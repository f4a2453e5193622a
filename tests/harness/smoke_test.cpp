// The harness's own parts, for real: the stand-in over TLS on its loopback address, host names
// through the system's resolver in a child process (and its children) with a private /etc/hosts,
// results and scripted replies, the process helper, and stand-ins of several processes side by
// side. Needs root (port 443), as CI has.
#include "harness/paths.h"
#include "harness/shell_run.h"
#include "harness/test_platform.h"

#include <standin/test_hosts.h>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Lets unique_ptr release the handle on every way out of a function; unique_ptr does not call it
// for a null pointer.
struct CurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// `code` tells how the transfer ended and `status` what the server answered. They are independent:
// a transfer can time out with a status already received, and `status` stays 0 when no response
// line came.
struct HttpReply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string headers;
    std::string body;
};

// Serves as both the body and the header callback, with `out` pointing at the string to fill. It
// must return the full byte count, because curl takes any other number as a write error and aborts
// the transfer.
size_t append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// An HTTPS (or `scheme`) request from this process, whose /etc/hosts is the machine's: the host
// is pinned to the stand-in's address instead.
HttpReply request(const std::string& address, int port, const std::string& method,
                  const std::string& host, const std::string& path, const std::string& body = "",
                  std::vector<std::string> headers = {}, long timeout_ms = 20000,
                  const std::string& scheme = "https") {
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    // The entry has the form host:port:address, and curl uses it only for that exact pair of host
    // and port. The URL keeps the host name, so the certificate is still checked against the name
    // and not the address.
    std::unique_ptr<curl_slist, SlistFree> resolve(
        curl_slist_append(nullptr, (host + ":" + std::to_string(port) + ":" + address).c_str()));
    std::unique_ptr<curl_slist, SlistFree> header_list;
    // curl_slist_append returns the head of the list it was given. The old head is therefore
    // released first; a plain reset would free the list that the new pointer still refers to.
    for (const auto& h : headers)
        header_list.reset(curl_slist_append(header_list.release(), h.c_str()));
    const std::string url = scheme + "://" + host + ":" + std::to_string(port) + path;
    HttpReply reply;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_RESOLVE, resolve.get());
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, harness::ca_file().c_str());
    // Without a CA directory and with the proxy settings of the environment overruled, the result
    // depends on the harness's CA and the pinned address, not on how the machine is set up.
    curl_easy_setopt(curl.get(), CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    // CUSTOMREQUEST changes only the method word. For HEAD curl must also be told that no body
    // follows, or it would wait for the bytes that Content-Length announces.
    if (method == "HEAD")
        curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    // curl keeps this pointer without copying the text, so `body` has to live until the transfer
    // is done. It also measures the text up to the first NUL byte, so this helper suits text
    // bodies only.
    if (!body.empty())
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, header_list.get());
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);
    reply.code = curl_easy_perform(curl.get());
    // Read even when the transfer failed: after a time-out in the middle of a body the status that
    // had already arrived is still reported.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

// Gives each test a fresh platform, so results, scripted replies and recorded requests start out
// empty. A failed start is a fatal failure in SetUp, and gtest then skips the test body, which may
// thus use `platform` unchecked.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = harness::TestPlatform::start();
        ASSERT_TRUE(started) << started.error();
        platform = std::move(*started);
    }
    // Makes a request to the fixture's platform, always under the name app.kelvo.test. Each call
    // uses a new curl handle, so no cookie or connection carries over; a test that wants a cookie
    // sent passes it as a header.
    HttpReply call(const std::string& method, const std::string& path, const std::string& body = "",
                   std::vector<std::string> headers = {}, long timeout_ms = 20000) {
        return request(platform->address(), platform->port(), method, "app.kelvo.test", path, body,
                       std::move(headers), timeout_ms);
    }
    // Held by pointer so that a test can shut the platform down early with reset().
    std::unique_ptr<harness::TestPlatform> platform;
};

// Sets up the fetch program as a child that sees the platform's hosts file. Unlike request(),
// which pins the address, this sends the names through the system's resolver.
harness::SpawnOptions fetch_options(const harness::TestPlatform& platform,
                                    const std::filesystem::path& out,
                                    std::vector<std::string> urls) {
    std::vector<std::string> args{"--cacert", harness::ca_file().string()};
    args.insert(args.end(), urls.begin(), urls.end());
    return {.executable = KELVO_HARNESS_FETCH,
            .args = args,
            .output_dir = out,
            .hosts_file = platform.hosts_file()};
}

TEST_F(StandinTest, EveryTestHostResolvesToThisStandinThroughTheSystemResolverInAChild) {
    std::vector<std::string> urls;
    for (auto host : standin::test_hosts())
        urls.push_back(platform->url(host, "/app/banking?standalone=1&sv=1.0.0"));
    auto out = harness::TempDir::make("kelvo-smoke-");
    ASSERT_TRUE(out);
    auto fetch = harness::ChildProcess::spawn(fetch_options(*platform, out->path(), urls));
    ASSERT_TRUE(fetch) << fetch.error();
    // One child fetches all the addresses one after another, so this single limit covers the whole
    // list.
    auto status = fetch->wait(60s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ok()) << status->describe() << "\n" << fetch->stderr_text();

    const auto printed = fetch->stdout_text();
    // The child prints a line of this form only for a completed transfer. The space after the
    // address ends the match there, so a longer address with the same beginning does not pass.
    for (const auto& url : urls)
        EXPECT_NE(printed.find(url + " 200 " + platform->address() + " "), std::string::npos)
            << url << " in:\n"
            << printed;
    // The fetch program prints only the last body, so this looks at the reply for the last host in
    // the list.
    EXPECT_NE(printed.find("Stand-in banking panel"), std::string::npos);

    auto seen = platform->server().requests().for_path("/app/banking");
    // Exactly one request per host is expected. They are recorded in the order of the fetches, so
    // the front one belongs to the first test host.
    ASSERT_EQ(seen.size(), urls.size());
    EXPECT_EQ(seen.front().host, "app.kelvo.test");
    EXPECT_EQ(seen.front().target, "/app/banking?standalone=1&sv=1.0.0");
}

TEST_F(StandinTest, ResultsPostedOverHttpsReachTheStoreAndComeBackAsJson) {
    EXPECT_EQ(call("POST", "/__results/smoke", R"({"seen":1})").status, 204);
    EXPECT_EQ(call("POST", "/__results/smoke", "plain words").status, 204);

    auto posts = platform->server().results().wait_for("smoke", 2, 10s);
    // The store hands back each post as the raw text that was sent, in order of arrival, whether
    // or not it is JSON.
    EXPECT_EQ(posts, (std::vector<std::string>{R"({"seen":1})", "plain words"}));

    auto listed = call("GET", "/__results/smoke");
    EXPECT_EQ(listed.status, 200);
    // Over HTTP the same posts come back as one JSON array: a post that parses is embedded as it
    // is, while other text becomes a JSON string.
    EXPECT_EQ(listed.body, R"([{"seen":1},"plain words"])");
    EXPECT_NE(listed.headers.find("Access-Control-Allow-Origin: *"), std::string::npos);

    EXPECT_EQ(call("DELETE", "/__results/smoke").status, 204);
    EXPECT_TRUE(platform->server().results().get("smoke").empty());
}

TEST_F(StandinTest, ResultsPreflightAllowsAnyOriginAndTheAskedHeaders) {
    // The reply allows every origin with a star and gives back the header name that was asked for,
    // so a page of any host can post JSON results.
    auto reply = call("OPTIONS", "/__results/x", "",
                      {"Origin: https://evil.example.test", "Access-Control-Request-Method: POST",
                       "Access-Control-Request-Headers: content-type"});
    EXPECT_EQ(reply.status, 204);
    EXPECT_NE(reply.headers.find("Access-Control-Allow-Origin: *"), std::string::npos);
    EXPECT_NE(reply.headers.find("Access-Control-Allow-Headers: content-type"), std::string::npos);
    EXPECT_NE(reply.headers.find("Access-Control-Allow-Methods: GET, POST"), std::string::npos);
}

TEST_F(StandinTest, FixturesAreServedByPathWithTheirContentType) {
    // An empty `type` means that the content type is not checked, as for the rows that expect 404.
    struct Case {
        std::string path;
        long status;
        std::string type;
    };
    const std::vector<Case> cases{
        {"/app/banking?standalone=1", 200, "text/html; charset=utf-8"},
        {"/fixtures/panel.html", 200, "text/html; charset=utf-8"},
        {"/fixtures/report.js", 200, "text/javascript; charset=utf-8"},
        {"/fixtures/none.html", 404, ""},
        {"/fixtures/../CMakeLists.txt", 404, ""},
        {"/elsewhere", 404, ""},
    };
    for (const auto& c : cases) {
        auto reply = call("GET", c.path);
        EXPECT_EQ(reply.status, c.status) << c.path;
        if (!c.type.empty()) {
            EXPECT_NE(reply.headers.find("Content-Type: " + c.type), std::string::npos)
                << c.path << "\n"
                << reply.headers;
        }
    }
    // The same path gave the HTML page in the first row above. Mapping it to another fixture takes
    // effect on the running server, and the script's text now comes back.
    platform->server().serve_fixture("/app/banking", "report.js");
    EXPECT_NE(call("GET", "/app/banking").body.find("kvReport"), std::string::npos);
}

TEST_F(StandinTest, ScriptedRepliesAnswerInOrderThenTheStandingOne) {
    auto& replies = platform->server().replies();
    // The two pushed replies are used up one by one; the standing one answers once the queue is
    // empty and is not used up itself. That is why four calls give 200, 503, 401 and 401.
    replies.push(standin::ticket_path, {.status = 200, .body = R"({"ticket":"0123456789abcdef"})"});
    replies.push(standin::ticket_path, {.status = 503, .body = "garbage{"});
    replies.set_standing(standin::ticket_path, {.status = 401});

    const std::vector<std::pair<long, std::string>> expected{
        {200, R"({"ticket":"0123456789abcdef"})"}, {503, "garbage{"}, {401, ""}, {401, ""}};
    for (const auto& [status, body] : expected) {
        auto reply = call("POST", standin::ticket_path, R"({"panel":"rilo-desktop"})",
                          {"Authorization: Bearer t0k", "Content-Type: application/json"});
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(reply.body, body);
    }
    // Requests are recorded even when the reply is scripted, so a test can check what the client
    // sent apart from what it got back.
    auto seen = platform->server().requests().wait_for(standin::ticket_path, 4, 5s);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, R"({"panel":"rilo-desktop"})");
    // The header was sent as "Authorization" and is asked for in small letters, so the lookup must
    // ignore case.
    EXPECT_EQ(seen[0].header("authorization"), "Bearer t0k");
    // The client sent no such header, so the record must not show one.
    EXPECT_FALSE(seen[0].has_header("REMOTE_ADDR"));
}

// The sign-in service plays the real exchange: tickets for live access tokens, each redeemed
// once; refresh tokens rotated, the old one dead; logout revokes; the session address sets the
// page's cookie and stays on this host.
TEST_F(StandinTest, UnscriptedSigninPathsPlayTheRealExchange) {
    auto& service = platform->server().signin();
    auto page = service.sign_in("user-7");
    // With exceptions off, a body that is no JSON gives a discarded value here, on which value()
    // would throw. The status is therefore asserted before a reply's fields are read that way.
    auto json_of = [](const HttpReply& r) { return nlohmann::json::parse(r.body, nullptr, false); };

    // An unknown token and a missing one are refused alike; only the token from sign_in() gets a
    // ticket.
    EXPECT_EQ(call("POST", standin::ticket_path, "{}", {"Authorization: Bearer nope"}).status, 401);
    EXPECT_EQ(call("POST", standin::ticket_path, "{}").status, 401);
    auto minted = call("POST", standin::ticket_path, R"({"panel":"rilo-desktop"})",
                       {"Authorization: Bearer " + page.access_token});
    ASSERT_EQ(minted.status, 200) << minted.body;
    const std::string ticket = json_of(minted).value("ticket", "");
    ASSERT_GE(ticket.size(), 16u);

    // Kept in a variable so that the second attempt sends exactly the same bytes; the only thing
    // that differs is that the ticket has been used.
    const std::string redeem_body = nlohmann::json{{"ticket", ticket}}.dump();
    auto redeemed = call("POST", standin::client_session_path, redeem_body);
    ASSERT_EQ(redeemed.status, 200) << redeemed.body;
    auto session = json_of(redeemed);
    EXPECT_EQ(session["user"]["id"], "user-7");
    const std::string desktop_refresh = session.value("refreshToken", "");
    EXPECT_TRUE(service.refresh_token_live(desktop_refresh));
    EXPECT_EQ(call("POST", standin::client_session_path, redeem_body).status, 401)
        << "a ticket is redeemed once";

    // Sent twice as well: the first time it trades the refresh token for a new pair, the second
    // time the same token must be refused.
    const std::string refresh_body = nlohmann::json{{"refreshToken", desktop_refresh}}.dump();
    auto rotated = call("POST", standin::refresh_path, refresh_body);
    ASSERT_EQ(rotated.status, 200) << rotated.body;
    const std::string next_refresh = json_of(rotated).value("refreshToken", "");
    EXPECT_NE(next_refresh, desktop_refresh);
    EXPECT_TRUE(service.access_token_live(json_of(rotated).value("token", "")));
    EXPECT_EQ(call("POST", standin::refresh_path, refresh_body).status, 401)
        << "the old refresh token is dead after rotation";

    // Logs out with the token from the rotation, since the earlier one is dead already and could
    // not show that logout revokes anything.
    auto logout = nlohmann::json{{"everywhere", true}, {"refreshToken", next_refresh}}.dump();
    EXPECT_EQ(call("POST", standin::logout_path, logout).status, 204);
    EXPECT_FALSE(service.refresh_token_live(next_refresh));

    // The hand-off address: a cookie and a redirect to the path on this host, never elsewhere.
    struct Row {
        std::string next;
        std::string location;
    };
    // `next` is percent-encoded. The first row decodes to a path on this host and is kept. The
    // second decodes to //evil.example.test/x, which starts with a slash but which a browser reads
    // as another host, and the third is a full address; both fall back to "/".
    for (const Row& row : {Row{"%2Fapp%2Fbanking%3Fx%3D1", "/app/banking?x=1"},
                           Row{"%2F%2Fevil.example.test%2Fx", "/"},
                           Row{"https%3A%2F%2Fevil.example.test%2F", "/"}}) {
        // Each row needs a ticket of its own, because the hand-off uses it up.
        const std::string t = service.mint_ticket_for("user-7");
        auto handed =
            call("GET", std::string(standin::session_path) + "?ticket=" + t + "&next=" + row.next);
        EXPECT_EQ(handed.status, 302) << row.next;
        // The line end is part of the match; without it an expected "/" would also match any
        // longer path.
        EXPECT_NE(handed.headers.find("Location: " + row.location + "\r\n"), std::string::npos)
            << row.next << "\n"
            << handed.headers;
        auto cookie_at = handed.headers.find("Set-Cookie: kv_session=");
        ASSERT_NE(cookie_at, std::string::npos) << handed.headers;
        // "Set-Cookie: " is 12 characters long, so the text starts at "kv_session=". Cutting at
        // the first semicolon leaves the name and value, the form a Cookie header takes.
        std::string cookie = handed.headers.substr(cookie_at + 12);
        cookie = cookie.substr(0, cookie.find(';'));
        auto me = call("GET", standin::me_path, "", {"Cookie: " + cookie});
        EXPECT_EQ(me.status, 200);
        EXPECT_EQ(json_of(me)["user"]["id"], "user-7");
        // A used ticket must not set a cookie again. Only the header is checked here, not the
        // status.
        auto again = call("GET", std::string(standin::session_path) + "?ticket=" + t + "&next=%2F");
        EXPECT_EQ(again.headers.find("Set-Cookie"), std::string::npos) << "the ticket is spent";
    }
    // Without the cookie nobody is signed in, which shows that the 200 answers in the loop came
    // from the cookie.
    EXPECT_EQ(call("GET", standin::me_path).status, 401);
}

TEST_F(StandinTest, HeldBackRepliesOutlastAClientTimeLimitAndStopCutsThemShort) {
    auto& replies = platform->server().replies();
    // The two delays differ: delay_ms holds back the whole reply, while body_delay_ms sends the
    // status first and holds back only the body. Both are 60 s against a client limit of 300 ms,
    // so neither can finish in time.
    replies.push(standin::refresh_path, {.status = 200, .body = "{}", .delay_ms = 60000});
    replies.push(standin::refresh_path,
                 {.status = 200, .body = R"({"late":true})", .body_delay_ms = 60000});
    EXPECT_EQ(call("POST", standin::refresh_path, "{}", {}, 300).code, CURLE_OPERATION_TIMEDOUT);
    // The first call used up its reply although the client gave up on it, so this one gets the
    // second.
    auto late_body = call("POST", standin::refresh_path, "{}", {}, 300);
    EXPECT_EQ(late_body.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(late_body.status, 200); // the status line came, the body did not
    platform.reset();                 // must not wait for the held-back replies
}

TEST_F(StandinTest, HandlersOfTheTestComeFirst) {
    // This path normally serves the panel with 200. The unusual status 299 shows that the test's
    // handler answered, and the query string does not keep the route from matching.
    platform->server().route("GET", "/app/banking", [](const standin::Request& r) {
        return standin::Reply{.status = 299, .body = r.host, .content_type = "text/plain"};
    });
    auto reply = call("GET", "/app/banking?x=1");
    EXPECT_EQ(reply.status, 299);
    EXPECT_EQ(reply.body, "app.kelvo.test");
}

TEST(FurtherListenersTest, ServeTheSameRoutesOverHttpAndHttpsOnTheSameAddress) {
    harness::PlatformOptions options;
    // Port 0 lets the system choose a free port. The numbers actually chosen are read from
    // also_listening(), in the order in which the listeners were asked for.
    options.also_listen = {{.port = 0, .tls = false}, {.port = 0, .tls = true}};
    auto started = harness::TestPlatform::start(std::move(options));
    ASSERT_TRUE(started) << started.error();
    auto& platform = **started;
    const auto& extra = platform.server().also_listening();
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_FALSE(extra[0].tls);
    EXPECT_TRUE(extra[1].tls);
    for (const auto& l : extra)
        EXPECT_GT(l.port, 0);

    auto plain = request(platform.address(), extra[0].port, "GET", "app.kelvo.test", "/app/banking",
                         "", {}, 20000, "http");
    EXPECT_EQ(plain.status, 200);
    EXPECT_NE(plain.body.find("Stand-in banking panel"), std::string::npos);
    // Plain HTTP on the TLS port is no HTTP at all.
    EXPECT_NE(request(platform.address(), extra[1].port, "GET", "app.kelvo.test", "/app/banking",
                      "", {}, 5000, "http")
                  .status,
              200);
    EXPECT_EQ(request(platform.address(), extra[1].port, "POST", "play.kelvo.test",
                      "/__results/more", "{}")
                  .status,
              204);
    EXPECT_EQ(request(platform.address(), extra[0].port, "POST", "play.kelvo.test",
                      "/__results/more", "{}", {}, 20000, "http")
                  .status,
              204);
    // One post came over HTTPS and one over plain HTTP; both are found here because the listeners
    // share one store.
    EXPECT_EQ(platform.server().results().get("more").size(), 2u);
}

TEST(FurtherListenersTest, APortThatIsTakenFailsTheStart) {
    auto first = harness::TestPlatform::start();
    ASSERT_TRUE(first) << first.error();
    harness::PlatformOptions options;
    // Same address as the first platform, which already holds port 443 there. The second one's
    // main port is 0 and can be had, so only the further listener collides, and that alone must
    // fail the whole start.
    options.bind_address = (*first)->address();
    options.port = 0;
    options.also_listen = {{.port = 443, .tls = false}};
    auto second = harness::TestPlatform::start(std::move(options));
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find(":443: Address already in use"), std::string::npos)
        << second.error();
}

TEST(ChildProcessTest, CapturesBothStreamsAndTheExitCode) {
    auto dir = harness::TempDir::make("kelvo-smoke-");
    ASSERT_TRUE(dir);
    // The bare name "sh" is looked up on the PATH. SMOKE_SET is given twice and the later entry
    // wins, and ${HOME+home} expands to nothing once HOME is dropped, so the output is "out set-".
    auto child = harness::ChildProcess::spawn({
        .executable = "sh",
        .args = {"-c", "echo \"out $SMOKE_SET-${HOME+home}\"; echo err >&2; exit 7"},
        .env = {{"SMOKE_SET", "first"}, {"SMOKE_SET", "set"}},
        .unset_env = {"HOME"},
        .output_dir = dir->path(),
    });
    ASSERT_TRUE(child) << child.error();
    auto status = child->wait(30s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (harness::ExitStatus{.exited = true, .code = 7}));
    EXPECT_EQ(child->stdout_text(), "out set-\n");
    EXPECT_EQ(child->stderr_text(), "err\n");
}

TEST(ChildProcessTest, StopEndsAChildThatIgnoresTermAndEverythingItStarted) {
    auto dir = harness::TempDir::make("kelvo-smoke-");
    ASSERT_TRUE(dir);
    // An ignored signal stays ignored across fork and exec, so neither the shell nor the sleep
    // ends on SIGTERM. The shell prints the sleep's process id and then waits for it.
    auto child = harness::ChildProcess::spawn({
        .executable = "/bin/sh",
        .args = {"-c", "trap '' TERM; sleep 300 & echo $!; wait"},
        .output_dir = dir->path(),
    });
    ASSERT_TRUE(child) << child.error();
    // Waiting for the line end ensures that the whole number has been written. It also means that
    // the trap is in place before stop() sends SIGTERM.
    ASSERT_TRUE(child->wait_for_stdout("\n", 10s));
    const pid_t grandchild = std::stoi(child->stdout_text());
    EXPECT_FALSE(child->wait(100ms)); // still running: a time-out, not an end

    // The 200 ms of grace pass without effect, and SIGKILL for the group follows; hence the status
    // names a signal and not an exit code.
    auto status = child->stop(200ms);
    EXPECT_EQ(status, (harness::ExitStatus{.exited = false, .signal = SIGKILL}));
    // The grandchild is gone, or at most a zombie waiting for its new parent to reap it. The
    // kill reaches it on the kernel's time, so it may still be seen running for a moment.
    std::string state;
    // Looks up to 500 times, 10 ms apart, about five seconds. `state` is cleared each time, so it
    // stays empty if the process is gone and its file cannot be read.
    for (int i = 0; i < 500; ++i) {
        state.clear();
        std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
        std::string pid, name;
        // The first three fields are the process id, the name in brackets and the state letter.
        // Reading by words works here because the name, such as "(sleep)", has no space in it.
        if (!(stat >> pid >> name >> state) || state == "Z")
            break;
        std::this_thread::sleep_for(10ms);
    }
    if (!state.empty()) {
        EXPECT_EQ(state, "Z");
    }
}

TEST(ChildProcessTest, AProgramThatCannotRunIsAnError) {
    auto dir = harness::TempDir::make("kelvo-smoke-");
    ASSERT_TRUE(dir);
    // The failure has to come back from spawn() itself, with the program's name in the message,
    // and not as a child that started and exited with some code.
    auto missing = harness::ChildProcess::spawn(
        {.executable = dir->path() / "no-such-program", .output_dir = dir->path()});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("no-such-program"), std::string::npos);
}

TEST(ShellRunTest, EachRunGetsAHomeOfItsOwnAndThePlatformsResolver) {
    auto platform = harness::TestPlatform::start();
    ASSERT_TRUE(platform) << platform.error();
    // Read before the runs, to be compared with the file afterwards: the private hosts file must
    // not have changed the machine's own.
    std::ifstream machine_hosts("/etc/hosts");
    const std::string machine((std::istreambuf_iterator<char>(machine_hosts)), {});
    // The names resolve in a grandchild too, and no library is preloaded for them.
    const std::string script = "echo \"$HOME|$XDG_DATA_HOME|$XDG_RUNTIME_DIR|$TMPDIR|"
                               "${LD_PRELOAD-none}|${DISPLAY-none}|$EXTRA\"; "
                               "sh -c 'getent ahostsv4 app.kelvo.test && getent ahosts kelvo.test'";
    std::vector<std::string> lines;
    for (int i = 0; i < 2; ++i) {
        auto run = harness::ShellRun::start(
            **platform,
            {.executable = "/bin/sh", .args = {"-c", script}, .env = {{"EXTRA", "given"}}});
        ASSERT_TRUE(run) << run.error();
        auto status = run->wait(30s);
        ASSERT_TRUE(status && status->ok()) << run->stderr_text();
        const auto home = run->home().string();
        // The run passes on this process's display. The script prints "none" when the variable is
        // unset, so the expected text does the same and the test works with or without a screen.
        const char* display = std::getenv("DISPLAY");
        std::istringstream printed(run->stdout_text());
        std::string first, v4, v6;
        // The first line holds the environment and the second is the first IPv4 answer for
        // app.kelvo.test. The loop below skips the remaining lines until it finds the IPv4-mapped
        // stream entry.
        std::getline(printed, first);
        std::getline(printed, v4);
        EXPECT_EQ(first, home + "|" + home + "/.local/share|" + run->runtime_dir().string() + "|" +
                             run->tmp_dir().string() + "|none|" + (display ? display : "none") +
                             "|given");
        EXPECT_TRUE(v4.starts_with((*platform)->address() + " ")) << run->stdout_text();
        for (std::string line; std::getline(printed, line);)
            if (line.starts_with("::ffff:") && line.find("STREAM") != std::string::npos)
                v6 = line;
        EXPECT_TRUE(v6.starts_with("::ffff:" + (*platform)->address() + " ")) << run->stdout_text();
        lines.push_back(first);
    }
    // Each line holds the run's directories, so equal lines would mean that two runs shared a
    // home.
    EXPECT_NE(lines[0], lines[1]);
    std::ifstream after("/etc/hosts");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), machine);
}

TEST(ChildProcessTest, AHostsFileThatCannotBeUsedIsAnErrorThatSaysSo) {
    auto dir = harness::TempDir::make("kelvo-smoke-");
    ASSERT_TRUE(dir);
    auto child = harness::ChildProcess::spawn({.executable = "/bin/true",
                                               .output_dir = dir->path(),
                                               .hosts_file = dir->path() / "no-such-hosts"});
    // A child that cannot get its private names must not run with the machine's instead. The
    // message names both the file that was given and the path it was to cover.
    ASSERT_FALSE(child);
    EXPECT_NE(child.error().find("no-such-hosts"), std::string::npos) << child.error();
    EXPECT_NE(child.error().find("/etc/hosts"), std::string::npos) << child.error();
}

// Stand-ins of other processes (started here as kelvo-standin, as `./dev run` starts one) and a
// second one in this process all get addresses of their own, and each keeps its own results.
TEST(ParallelStandinTest, StandinsOfSeveralProcessesNeverShareAnAddress) {
    auto mine = harness::TestPlatform::start();
    ASSERT_TRUE(mine) << mine.error();
    auto second = harness::TestPlatform::start();
    ASSERT_TRUE(second) << second.error();

    auto dir = harness::TempDir::make("kelvo-smoke-");
    ASSERT_TRUE(dir);
    // Declared after `dir`, so the children are stopped before the directory with their output and
    // hosts files is removed.
    std::vector<harness::ChildProcess> others;
    for (int i = 0; i < 2; ++i) {
        // Each child gets its own hosts file and output directory, since the names of the captured
        // files are the same for every child.
        auto other = harness::ChildProcess::spawn({
            .executable = harness::standin_binary(),
            .args = {"--bind", "auto", "--hosts-file",
                     (dir->path() / ("hosts" + std::to_string(i))).string()},
            .output_dir = dir->path() / std::to_string(i),
        });
        ASSERT_TRUE(other) << other.error();
        others.push_back(std::move(*other));
    }
    // The order counts below: index 0 and 1 are the platforms of this process, 2 and 3 the started
    // ones.
    std::vector<std::string> addresses{(*mine)->address(), (*second)->address()};
    for (auto& other : others) {
        // The line end after the port shows that the line is complete before it is taken apart.
        ASSERT_TRUE(other.wait_for_stdout(":443\n", 20s)) << other.stderr_text();
        std::string line = other.stdout_text();
        ASSERT_TRUE(line.starts_with("listening on ")) << line;
        // "listening on " is 13 characters long, so the address starts at position 13 and runs up
        // to the colon before the port.
        addresses.push_back(line.substr(13, line.find(':') - 13));
    }
    // A set drops duplicates, so the sizes match only if all the addresses differ.
    EXPECT_EQ(std::set<std::string>(addresses.begin(), addresses.end()).size(), addresses.size());

    for (std::size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(request(addresses[i], 443, "POST", "app.kelvo.test", "/__results/who",
                          std::to_string(i))
                      .status,
                  204);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(request(addresses[i], 443, "GET", "kelvo.test", "/__results/who").body,
                  "[" + std::to_string(i) + "]");

    // SIGTERM must lead to an orderly exit with code 0 within the grace period; a kill would show
    // up as a signal.
    for (auto& other : others)
        EXPECT_EQ(other.stop(10s), (harness::ExitStatus{.exited = true, .code = 0}));
    std::ifstream hosts(dir->path() / "hosts0");
    std::string first;
    while (std::getline(hosts, first) && first.starts_with("#")) {
    }
    EXPECT_EQ(first, addresses[2] + " app.kelvo.test");
}

} // namespace
