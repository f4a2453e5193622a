// What the stand-in platform sees of a request and what it answers, free of the HTTP library's
// own types so tests need nothing but this header.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Where a reply ends the connection instead of completing.
enum class Drop {
    None,
    BeforeStatus, // closed once the request has been read: no status line at all
    InBody,       // status and headers (with the full Content-Length), then half the body
};

struct Request {
    std::string method{};
    std::string host{};   // the Host header without its port
    std::string path{};   // without the query
    std::string target{}; // path and query as the client sent them
    HeaderList headers{}; // as the client sent them, grouped by name
    std::string body{};
    // The client's end of the connection ("127.0.0.1:50312"): requests that share it came over
    // one connection, so counting the distinct values counts connections.
    std::string peer{};

    // The first header of that name (compared without regard to case), or "" when absent.
    std::string header(std::string_view name) const;
    bool has_header(std::string_view name) const;
};

struct Reply {
    int status = 200;
    std::string body{};
    std::string content_type = "application/json";
    HeaderList headers{};
    // Held back before the status line is sent: a reply that arrives late or never (a hang past
    // the client's time limits). Cut short when the server stops.
    int delay_ms = 0;
    // Held back after the status and headers, before the body: a body that arrives late.
    int body_delay_ms = 0;
    // The body sent a byte at a time, spread evenly over this span after the headers: a body that
    // keeps arriving, too slowly.
    int body_trickle_ms = 0;
    Drop drop = Drop::None;
};

using Handler = std::function<Reply(const Request&)>;

} // namespace standin
