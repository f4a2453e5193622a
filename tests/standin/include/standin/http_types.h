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

struct Request {
    std::string method{};
    std::string host{};   // the Host header without its port
    std::string path{};   // without the query
    std::string target{}; // path and query as the client sent them
    HeaderList headers{}; // as the client sent them, grouped by name
    std::string body{};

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
};

using Handler = std::function<Reply(const Request&)>;

} // namespace standin
