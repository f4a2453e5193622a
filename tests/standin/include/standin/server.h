// The HTTPS stand-in of the platform: serves the fixture panel page and fixture files on every
// test host, stores the reports that fixture pages post, answers scripted replies, records
// every request, and takes handlers of the test's own. Further listeners on the same address
// (plain HTTP, or HTTPS on another port) serve the very same routes.
//
// Built-in routes (a handler of the test's own for the same method and path comes first, then a
// scripted reply for the path, then a fixture served at that path, then the sign-in service of
// signin_service.h, then these):
//   GET  /app/banking           the panel fixture (panel.html unless `serve_fixture` says other)
//   GET  /fixtures/<file>       any file of the fixtures directory
//   POST /__results/<key>       stores the body under key (several posts per key are kept)
//   GET  /__results/<key>       the posts as a JSON array (each a JSON value when it parses as
//                               one, else a JSON string)
//   DELETE /__results/<key>     forgets them
//   OPTIONS /__results/<key>    CORS preflight; every results answer allows any origin
// Anything else answers 404.
#pragma once

#include "standin/http_types.h"
#include "standin/reply_script.h"
#include "standin/request_log.h"
#include "standin/results_store.h"
#include "standin/signin_service.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace standin {

// The four sign-in service paths; unscripted, the stand-in's own sign-in service answers them.
inline constexpr const char* client_session_path = "/api/sso/client-session";
inline constexpr const char* ticket_path = "/api/sso/ticket";
inline constexpr const char* refresh_path = "/api/auth/refresh";
inline constexpr const char* logout_path = "/api/auth/logout";

// A further port of the same address, serving the same routes: plain HTTP (an "http" address of a
// test host) or HTTPS with the same certificate (an address with an explicit port). Port 0 takes
// any free port.
struct Listener {
    int port = 0;
    bool tls = true;
    bool operator==(const Listener&) const = default;
};

struct ServerOptions {
    // Empty: the first free loopback candidate of this process (see loopback.h).
    std::string bind_address{};
    // 443 for anything a shell talks to (its addresses carry no port); 0 takes any free port.
    // Ports below 1024 need root or CAP_NET_BIND_SERVICE.
    int port = 443;
    std::filesystem::path cert_file{}; // PEM server certificate
    std::filesystem::path key_file{};  // PEM private key
    std::filesystem::path fixtures_dir{};
    // Log every request to standard error.
    bool log_requests = false;
    // Bound on the address the main listener got, after it; any failure fails start().
    std::vector<Listener> also_listen{};
};

class Server {
public:
    Server();
    ~Server(); // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving on threads of its own; returns once connections are accepted.
    std::expected<void, std::string> start(const ServerOptions& options);
    // Ends every delayed reply at once, closes the listener and joins the threads.
    void stop();

    const std::string& address() const; // the bound address, once started
    int port() const;                   // the bound port, once started
    // The further listeners as bound (with their ports), in the order of `also_listen`.
    const std::vector<Listener>& also_listening() const;

    ResultsStore& results();
    RequestLog& requests();
    ReplyScript& replies();
    SigninService& signin();

    // A handler of the test's own for exactly `method` and `path` (no query); may be set while
    // serving.
    void route(const std::string& method, const std::string& path, Handler handler);
    // Serves the fixture file `fixture` (relative to the fixtures directory) at `path`.
    void serve_fixture(const std::string& path, const std::string& fixture);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace standin
