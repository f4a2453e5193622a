#include "signin/net/client.h"

#include "signin/net/extra_ca.h"

#include <kelvo/build_settings.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kelvo::signin {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* user_agent = "KelvoDesktop-Signin/0.1.0";
constexpr Client::Limits configured_limits{.connect = 4s, .request = 8s, .user_agent = true};
constexpr Client::Limits plain_limits{.connect = 0ms, .request = 30s, .user_agent = false};
// Replies of the service are a few hundred bytes; a body past this is not one of them.
constexpr std::size_t max_body_bytes = 1 << 20;

static_assert(!build::is_release || build::extra_ca_file.empty(),
              "a release build trusts no extra certificate authority");

// One transfer's progress, shared with libcurl's callbacks.
struct Transfer {
    CURL* handle = nullptr;
    std::chrono::milliseconds limit{};
    Clock::time_point deadline{};
    BodyReading reading = BodyReading::IfSuccess;
    bool headers_done = false;
    long status = 0;
    bool body_too_large = false;
    std::string body;
};

bool success(long status) {
    return status >= 200 && status <= 299;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    // Only the end of the first final header block counts: trailers after a chunked body end
    // with a blank line too.
    if (t.headers_done || (line != "\r\n" && line != "\n"))
        return length;
    long status = 0;
    curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200)
        return length; // an interim reply; the final one follows
    t.status = status;
    t.headers_done = true;
    // The body gets a time limit of its own, counted from here.
    t.deadline = Clock::now() + t.limit;
    if (t.reading == BodyReading::Never || !success(status))
        return 0; // ends the transfer: this body is never read
    return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (t.body.size() + length > max_body_bytes) {
        t.body_too_large = true;
        return 0;
    }
    t.body.append(data, length);
    return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<Transfer*>(user);
    return Clock::now() >= t.deadline ? 1 : 0;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Settings every client has, whatever its limits: https only, certificates and host names always
// checked, redirects never followed (a body holding a token must not go to another address), no
// cookies, no signals (clients run on worker threads).
bool set_common(CURL* h) {
    bool ok = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
              // HTTP/1.1 keeps the connection for reuse and has no header compression table
              // in which the Authorization value could linger.
              curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK;
    // A release build has no extra CA, so not even the call is in it.
    if constexpr (!build::extra_ca_file.empty())
        ok = ok && trust_extra_ca(h, build::extra_ca_file.data()); // a literal: NUL-terminated
    return ok;
}

CurlEasyPtr build_handle(const Client::Limits& limits) {
    CurlEasyPtr handle(curl_easy_init());
    if (!handle || !set_common(handle.get()))
        return nullptr;
    if (limits.connect.count() > 0 &&
        curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits.connect.count())) != CURLE_OK)
        return nullptr;
    if (limits.user_agent &&
        curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, user_agent) != CURLE_OK)
        return nullptr;
    return handle;
}

} // namespace

Client make_client() {
    return make_client(std::string(build::signin_base_url));
}

Client make_client(std::string base_url) {
    global_init();
    if (auto handle = build_handle(configured_limits))
        return Client(std::move(handle), std::move(base_url), configured_limits);
    if (auto handle = build_handle(plain_limits))
        return Client(std::move(handle), std::move(base_url), plain_limits);
    std::fputs("kelvo: cannot build an HTTP client for the sign-in service\n", stderr);
    std::abort();
}

bool is_header_value(std::string_view value) {
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
    }
    return true;
}

std::expected<Received, NetError> Client::post_json(std::string_view path, const std::string& body,
                                                    std::optional<std::string_view> authorization,
                                                    BodyReading reading) {
    if (authorization && !is_header_value(*authorization))
        return std::unexpected(NetError::Transient);
    CURL* h = handle_.get();
    const std::string url = base_url_ + std::string(path);

    CurlSlistPtr headers;
    auto add_header = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (!grown)
            return false;
        (void)headers.release();
        headers.reset(grown);
        return true;
    };
    // "Expect:" keeps the library from waiting for a 100 Continue before it sends the body.
    bool built = add_header("Content-Type: application/json") && add_header("Expect:");
    if (built && authorization)
        built = add_header("Authorization: " + std::string(*authorization));
    if (!built)
        return std::unexpected(NetError::Transient);

    Transfer t;
    t.handle = h;
    t.limit = limits_.request;
    t.reading = reading;
    t.deadline = Clock::now() + t.limit;

    const bool set = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                                      static_cast<curl_off_t>(body.size())) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_HEADERDATA, &t) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    const CURLcode code = set ? curl_easy_perform(h) : CURLE_FAILED_INIT;

    // Nothing of this request may outlive it in the handle: the header list (it holds the
    // token) and the body are freed when this call returns.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);

    if (!t.headers_done)
        return std::unexpected(NetError::Transient);
    Received received{.status = t.status};
    if (reading == BodyReading::IfSuccess && success(t.status) && code == CURLE_OK &&
        !t.body_too_large)
        received.body = std::move(t.body);
    return received;
}

} // namespace kelvo::signin
