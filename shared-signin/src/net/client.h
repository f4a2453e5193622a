// The blocking HTTPS client of the sign-in service. One client serves the requests of one
// operation, from one thread at a time; it keeps its connection between them, so the two requests
// of a start-up share one TLS connection. It keeps no cookies and no other sign-in state.
#pragma once

#include "signin/net/curl_handles.h"
#include "signin/net/net_error.h"

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::signin {

// What came back for one request: its final status and, for a 2xx reply whose body was asked
// for, the whole body (nothing when it could not be read in full within the time limit).
// Other replies are never read past their headers.
struct Received {
    long status = 0;
    std::optional<std::string> body{};
};

enum class BodyReading {
    IfSuccess, // read the body of a 2xx reply
    Never,     // stop at the headers, whatever the status
};

class Client {
public:
    struct Limits {
        std::chrono::milliseconds connect{0}; // 0: the HTTP library's own
        // Bounds everything up to the status and headers, then, afresh, reading a 2xx body.
        std::chrono::milliseconds request{0};
        bool user_agent = false;
    };

    Client(CurlEasyPtr handle, std::string base_url, Limits limits)
        : handle_(std::move(handle)), base_url_(std::move(base_url)), limits_(limits) {}

    const std::string& base_url() const { return base_url_; }
    const Limits& limits() const { return limits_; }

    // POSTs the JSON text `body` to the base address followed by `path`. `authorization`, when
    // given, is the whole value of the Authorization header; one that fails is_header_value is
    // Transient and nothing is sent. Every failure before the status and headers have arrived
    // is Transient.
    std::expected<Received, NetError> post_json(std::string_view path, const std::string& body,
                                                std::optional<std::string_view> authorization,
                                                BodyReading reading);

private:
    CurlEasyPtr handle_;
    std::string base_url_;
    Limits limits_;
};

// A client for the sign-in service at the build's base address: 4 s to connect, 8 s up to the
// status and headers, 8 s more for a 2xx body, and our User-Agent. Should that client fail to
// build, the plain one (30 s, no User-Agent of ours); if even that fails the process ends.
Client make_client();
// The same for another base address (an https origin without a trailing slash).
Client make_client(std::string base_url);

// False when `value` holds a byte that no header value may hold: a control character other than
// tab, or DEL. Such a value could split the header and smuggle others in.
bool is_header_value(std::string_view value);

} // namespace kelvo::signin
