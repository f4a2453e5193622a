// The sign-in service client against the real HTTPS stand-in: every call runs in the probe
// program, started through the harness so that it resolves the test hosts like the shell, trusts
// the test CA through the build's setting, and talks TLS over real loopback sockets.
#include "harness/shell_run.h"
#include "harness/test_platform.h"
#include "signin/url/percent_encode.h"

#include <standin/server.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using standin::Reply;

// One call of the probe: its name and its argument.
using Call = std::pair<std::string, std::string>;
using Calls = std::vector<Call>;

// What one call came to: "ok" with its strings, or the error kind's name.
struct Outcome {
    std::string error; // "" when the call succeeded
    std::vector<std::string> values;
    long ms = 0;
};

class ServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = harness::TestPlatform::start(options());
        ASSERT_TRUE(started) << started.error();
        platform = std::move(*started);
    }
    virtual harness::PlatformOptions options() { return {}; }

    standin::Server& server() { return platform->server(); }

    // Runs `calls` in order with one client; `base` empty: the build's own.
    std::vector<Outcome> run(const Calls& calls, const std::string& base = {}) {
        std::vector<std::string> args;
        if (!base.empty())
            args = {"--base", base};
        for (const auto& [name, argument] : calls)
            args.push_back(name + "=" + kelvo::signin::percent_encode_unreserved(argument));
        auto probe = harness::ShellRun::start(
            *platform, {.executable = KELVO_SIGNIN_PROBE, .args = std::move(args)});
        EXPECT_TRUE(probe) << probe.error();
        if (!probe)
            return {};
        auto status = probe->wait(120s);
        EXPECT_TRUE(status && status->ok()) << probe->stderr_text();
        std::vector<Outcome> outcomes;
        std::istringstream lines(probe->stdout_text());
        for (std::string line; std::getline(lines, line);) {
            auto value = json::parse(line);
            Outcome outcome{
                .error = value.value("error", ""), .values = {}, .ms = value["ms"].get<long>()};
            if (value.contains("ok"))
                outcome.values = value["ok"].get<std::vector<std::string>>();
            outcomes.push_back(std::move(outcome));
        }
        EXPECT_EQ(outcomes.size(), calls.size()) << probe->stderr_text();
        outcomes.resize(calls.size());
        return outcomes;
    }
    Outcome run_one(const std::string& call, const std::string& argument,
                    const std::string& base = {}) {
        return run({{call, argument}}, base).front();
    }

    std::unique_ptr<harness::TestPlatform> platform;
};

const std::string session_reply = R"({"user":{"id":"u-1"},"token":"acc-1","refreshToken":"ref-1"})";

struct Row {
    const char* path;
    Reply reply;
    const char* error; // "" for success
    std::vector<std::string> values{};
};

std::string call_for(const std::string& path) {
    if (path == standin::client_session_path)
        return "redeem";
    if (path == standin::ticket_path)
        return "mint";
    return "refresh";
}

// Every row's reply is scripted first; the calls then take them in order, all with one client
// (each path has its own queue, and the calls run in the order of the rows).
TEST_F(ServiceClientTest, EveryReplyIsClassifiedByOneRule) {
    const std::string big_json =
        R"({"token":"a","refreshToken":"b")" + std::string(2 << 20, ' ') + "}";
    const std::vector<Row> rows = {
        {standin::refresh_path,
         {.status = 401, .body = R"({"token":"a","refreshToken":"b"})"},
         "Rejected"},
        {standin::ticket_path, {.status = 403, .body = "<html>no</html>"}, "Rejected"},
        {standin::client_session_path, {.status = 401, .body = ""}, "Rejected"},
        {standin::refresh_path,
         {.status = 400, .body = R"({"token":"a","refreshToken":"b"})"},
         "Transient"},
        {standin::refresh_path, {.status = 404}, "Transient"},
        {standin::ticket_path, {.status = 429, .body = "slow down"}, "Transient"},
        {standin::client_session_path, {.status = 500, .body = session_reply}, "Transient"},
        {standin::refresh_path, {.status = 200, .body = ""}, "Malformed"},
        {standin::refresh_path, {.status = 200, .body = "null"}, "Malformed"},
        {standin::refresh_path, {.status = 200, .body = R"(["a","b"])"}, "Malformed"},
        {standin::refresh_path, {.status = 200, .body = R"({"token":"a"})"}, "Malformed"},
        {standin::refresh_path,
         {.status = 200, .body = R"({"token":1,"refreshToken":"b"})"},
         "Malformed"},
        {standin::refresh_path,
         {.status = 200, .body = R"({"token":"a","refreshToken":"b"} x)"},
         "Malformed"},
        {standin::refresh_path, {.status = 200, .body = "{not json"}, "Malformed"},
        {standin::refresh_path, {.status = 200, .body = big_json}, "Malformed"},
        {standin::ticket_path, {.status = 204}, "Malformed"},
        {standin::ticket_path,
         {.status = 200, .body = R"({"ticket":"123456789012345"})"},
         "Malformed"},
        {standin::ticket_path,
         {.status = 200, .body = R"({"ticket":1234567890123456})"},
         "Malformed"},
        {standin::ticket_path,
         {.status = 200, .body = R"({"ticket":"1234567890123456"})"},
         "",
         {"1234567890123456"}},
        {standin::client_session_path,
         {.status = 200, .body = R"({"user":{"id":""},"token":"a","refreshToken":"b"})"},
         "Malformed"},
        {standin::client_session_path,
         {.status = 200, .body = R"({"user":{"id":42},"token":"a","refreshToken":"b"})"},
         "Malformed"},
        {standin::client_session_path,
         {.status = 200, .body = R"({"user":"u-1","token":"a","refreshToken":"b"})"},
         "Malformed"},
        {standin::client_session_path,
         {.status = 200, .body = R"({"user":{"id":"u-1"},"refreshToken":"b"})"},
         "Malformed"},
        {standin::client_session_path,
         {.status = 200,
          .body = R"({"x":[1],"refreshToken":"r","user":{"name":"n","id":"u-9"},"token":"t"})"},
         "",
         {"u-9", "t", "r"}},
        // Any string length for the rotated token; the record's own checks come later.
        {standin::refresh_path,
         {.status = 201, .body = R"({"token":"a2","refreshToken":""})"},
         "",
         {"a2", ""}},
        // The content type is not looked at.
        {standin::refresh_path,
         {.status = 200,
          .body = R"( {"refreshToken":"r3","token":"a3","more":{}} )",
          .content_type = "text/html"},
         "",
         {"a3", "r3"}},
    };
    Calls calls;
    for (const auto& row : rows) {
        server().replies().push(row.path, row.reply);
        calls.emplace_back(call_for(row.path), "argument");
    }
    const auto outcomes = run(calls);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + rows[i].path + " " +
                     std::to_string(rows[i].reply.status) + " " + rows[i].reply.body.substr(0, 80));
        EXPECT_EQ(outcomes[i].error, rows[i].error);
        EXPECT_EQ(outcomes[i].values, rows[i].values);
    }
}

// Standing replies, since the HTTP library sends a request once more on a fresh connection when a
// reused one ends before any reply.
TEST_F(ServiceClientTest, AConnectionThatEndsBeforeTheStatusIsTransientAndInsideABodyMalformed) {
    server().replies().set_standing(standin::refresh_path,
                                    {.body = "{}", .drop = standin::Drop::BeforeStatus});
    server().replies().set_standing(
        standin::ticket_path,
        {.body = R"({"ticket":"0123456789abcdef"})", .drop = standin::Drop::InBody});
    const auto outcomes = run(Calls{{"refresh", "r"}, {"mint", "a"}, {"refresh", "r"}});
    EXPECT_EQ(outcomes[0].error, "Transient");
    EXPECT_EQ(outcomes[1].error, "Malformed");
    EXPECT_EQ(outcomes[2].error, "Transient");
}

TEST_F(ServiceClientTest, SendsTheFourRequestsAsTheServiceExpectsThem) {
    server().replies().push(standin::client_session_path, {.body = session_reply});
    server().replies().push(standin::ticket_path, {.body = R"({"ticket":"tk-0123456789abcdef"})"});
    server().replies().push(standin::refresh_path, {.body = R"({"token":"a","refreshToken":"b"})"});
    server().replies().push(standin::logout_path, {.status = 204});
    const auto outcomes = run(Calls{{"redeem", "tk-from-page"},
                                    {"mint", "acc.token-1"},
                                    {"refresh", "ref \"1\""},
                                    {"logout", "ref-2"}});
    EXPECT_EQ(outcomes[0].values, (std::vector<std::string>{"u-1", "acc-1", "ref-1"}));
    EXPECT_EQ(outcomes[1].values, (std::vector<std::string>{"tk-0123456789abcdef"}));
    EXPECT_EQ(outcomes[2].values, (std::vector<std::string>{"a", "b"}));

    const auto seen = server().requests().all();
    ASSERT_EQ(seen.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {standin::client_session_path, R"({"ticket":"tk-from-page"})"},
        {standin::ticket_path, R"({"panel":"rilo-desktop"})"},
        {standin::refresh_path, R"({"refreshToken":"ref \"1\""})"},
        {standin::logout_path, R"({"everywhere":true,"refreshToken":"ref-2"})"},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(seen[i].method, "POST");
        EXPECT_EQ(seen[i].host, "app.kelvo.test");
        EXPECT_EQ(seen[i].target, expected[i].first);
        EXPECT_EQ(seen[i].body, expected[i].second);
        EXPECT_EQ(seen[i].header("User-Agent"), "KelvoDesktop-Signin/0.1.0");
        EXPECT_EQ(seen[i].header("Content-Type"), "application/json");
        EXPECT_FALSE(seen[i].has_header("Cookie"));
        const bool ticket = expected[i].first == standin::ticket_path;
        EXPECT_EQ(seen[i].has_header("Authorization"), ticket);
    }
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer acc.token-1");
}

TEST_F(ServiceClientTest, TheRequestsOfOneClientShareOneConnection) {
    server().replies().push(standin::refresh_path, {.body = R"({"token":"a","refreshToken":"b"})"});
    server().replies().push(standin::ticket_path, {.body = R"({"ticket":"0123456789abcdef"})"});
    const auto outcomes = run(Calls{{"refresh", "r1"}, {"mint", "a"}});
    EXPECT_EQ(outcomes[1].values, (std::vector<std::string>{"0123456789abcdef"}));
    const auto seen = server().requests().all();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].peer.empty());
    EXPECT_EQ(seen[0].peer, seen[1].peer);
}

TEST_F(ServiceClientTest, AnAccessTokenThatCannotBeAHeaderValueIsNeverSent) {
    server().replies().set_standing(standin::ticket_path,
                                    {.body = R"({"ticket":"0123456789abcdef"})"});
    const auto outcomes = run(Calls{{"mint", "abc\ndef"},
                                    {"mint", "abc\r"},
                                    {"mint", std::string("a\0b", 3)},
                                    {"mint", "a\x7f"},
                                    {"mint", "a\x1b[0m"}});
    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome.error, "Transient");
    EXPECT_TRUE(server().requests().all().empty());

    // A tab may stand in a header value.
    EXPECT_EQ(run_one("mint", "a\tb").error, "");
    const auto seen = server().requests().all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer a\tb");
}

TEST_F(ServiceClientTest, ATokenThatIsNotUtf8TextCannotBeSent) {
    const auto outcomes = run(Calls{{"refresh", "\xff"}, {"logout", "\xc3"}});
    EXPECT_EQ(outcomes[0].error, "Transient");
    EXPECT_TRUE(server().requests().all().empty());
}

TEST_F(ServiceClientTest, AHostThatDoesNotResolveIsTransientForEveryCall) {
    const auto outcomes =
        run(Calls{{"redeem", "t"}, {"mint", "a"}, {"refresh", "r"}, {"logout", "r"}},
            "https://no-such-host.kelvo.test");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(outcomes[i].error, "Transient") << i;
    EXPECT_EQ(outcomes[3].error, ""); // the sign-out goes on whatever happened
}

TEST_F(ServiceClientTest, ARedirectIsTransientAndItsTargetNeverContacted) {
    const std::string target = platform->url("play.kelvo.test", "/stolen");
    server().replies().push(standin::refresh_path,
                            {.status = 302, .headers = {{"Location", target}}});
    server().replies().push(standin::client_session_path,
                            {.status = 307, .headers = {{"Location", target}}});
    const auto outcomes = run(Calls{{"refresh", "r"}, {"redeem", "t"}});
    EXPECT_EQ(outcomes[0].error, "Transient");
    EXPECT_EQ(outcomes[1].error, "Transient");
    EXPECT_TRUE(server().requests().for_path("/stolen").empty());
    EXPECT_EQ(server().requests().all().size(), 2u);
}

class PlainHttpTest : public ServiceClientTest {
    harness::PlatformOptions options() override {
        return {.also_listen = {{.port = 0, .tls = false}}};
    }
};

TEST_F(PlainHttpTest, OnlyHttpsIsSpoken) {
    const int port = server().also_listening().front().port;
    server().replies().set_standing(standin::refresh_path,
                                    {.body = R"({"token":"a","refreshToken":"b"})"});
    const auto outcome = run_one("refresh", "r", "http://app.kelvo.test:" + std::to_string(port));
    EXPECT_EQ(outcome.error, "Transient");
    EXPECT_TRUE(server().requests().all().empty());
}

TEST_F(ServiceClientTest, AServerWhoseCertificateDoesNotNameTheHostIsNotTalkedTo) {
    server().replies().set_standing(standin::refresh_path,
                                    {.body = R"({"token":"a","refreshToken":"b"})"});
    // The certificate names the test hosts, not the address.
    EXPECT_EQ(run_one("refresh", "r", "https://" + platform->address()).error, "Transient");
    EXPECT_TRUE(server().requests().all().empty());
}

// A stand-in whose certificate, though it names the host, no trusted CA signed.
class UntrustedCertificateTest : public ServiceClientTest {
    harness::PlatformOptions options() override {
        auto dir = harness::TempDir::make("kelvo-selfsigned-");
        EXPECT_TRUE(dir) << dir.error();
        if (!dir)
            return {};
        const auto cert = dir->path() / "cert.pem";
        const auto key = dir->path() / "key.pem";
        auto openssl = harness::ChildProcess::spawn(
            {.executable = "openssl",
             .args = {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-nodes", "-sha256", "-days", "2", "-subj", "/CN=app.kelvo.test", "-addext",
                      "subjectAltName=DNS:app.kelvo.test", "-keyout", key.string(), "-out",
                      cert.string()},
             .output_dir = dir->path()});
        EXPECT_TRUE(openssl) << openssl.error();
        if (openssl) {
            auto status = openssl->wait(30s);
            EXPECT_TRUE(status && status->ok()) << openssl->stderr_text();
        }
        cert_dir = std::move(*dir);
        return {.cert_file = cert, .key_file = key};
    }
    std::optional<harness::TempDir> cert_dir;
};

TEST_F(UntrustedCertificateTest, IsNotTalkedTo) {
    server().replies().set_standing(standin::refresh_path,
                                    {.body = R"({"token":"a","refreshToken":"b"})"});
    EXPECT_EQ(run_one("refresh", "r").error, "Transient");
    EXPECT_TRUE(server().requests().all().empty());
}

// The time limits, with real sockets. Each pair shows a limit from both sides: a reply inside it
// arrives, one beyond it is given up on.
TEST_F(ServiceClientTest, StatusAndHeadersMustArriveWithinTheRequestLimit) {
    server().replies().push(standin::refresh_path,
                            {.body = R"({"token":"a","refreshToken":"b"})", .delay_ms = 5000});
    server().replies().push(standin::refresh_path,
                            {.body = R"({"token":"a","refreshToken":"b"})", .delay_ms = 10000});
    const auto outcomes = run(Calls{{"refresh", "r"}, {"refresh", "r"}});
    EXPECT_EQ(outcomes[0].error, "");
    EXPECT_EQ(outcomes[1].error, "Transient") << outcomes[1].ms << " ms";
    EXPECT_LT(outcomes[1].ms, 10000);
}

TEST_F(ServiceClientTest, AnAcceptedBodyHasATimeLimitOfItsOwn) {
    const std::string body = R"({"token":"a","refreshToken":"b"})";
    // 5 s to the headers and 5 s of body: more than one limit in all, yet each part within one.
    server().replies().push(standin::refresh_path,
                            {.body = body, .delay_ms = 5000, .body_trickle_ms = 5000});
    // A body still arriving 10 s after its headers.
    server().replies().push(standin::refresh_path, {.body = body, .body_trickle_ms = 10000});
    const auto outcomes = run(Calls{{"refresh", "r"}, {"refresh", "r"}});
    EXPECT_EQ(outcomes[0].values, (std::vector<std::string>{"a", "b"})) << outcomes[0].error;
    EXPECT_EQ(outcomes[1].error, "Malformed") << outcomes[1].ms << " ms";
    EXPECT_LT(outcomes[1].ms, 10000);
}

TEST_F(ServiceClientTest, AnAddressThatNeverAnswersIsGivenUpOnAtTheConnectionLimit) {
    // A listener that never accepts: the handshake never completes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    ASSERT_EQ(::inet_pton(AF_INET, platform->address().c_str(), &sa.sin_addr), 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t size = sizeof sa;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &size), 0);
    const auto outcome =
        run_one("refresh", "r", "https://app.kelvo.test:" + std::to_string(ntohs(sa.sin_port)));
    ::close(fd);
    EXPECT_EQ(outcome.error, "Transient");
    // Well before the 8 s request limit would end it.
    EXPECT_LT(outcome.ms, 7000);
}

} // namespace
