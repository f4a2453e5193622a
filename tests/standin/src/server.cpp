/*
 * Runs the HTTP and HTTPS listeners and turns each incoming request into a reply. A worker thread
 * converts the library's request, records it, asks answer() for a reply and hands that to send(),
 * which applies the scripted delays and connection drops. The listeners share one Impl, so routes,
 * scripts, logs and sign-in state are the same on whichever port a request arrives. start() binds
 * the main listener before the further ones; stop() first wakes delayed replies and then joins the
 * threads.
 */
#include "standin/server.h"

#include "connection_cut.h"
#include "standin/fixture_files.h"
#include "standin/loopback.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace standin {

namespace {

constexpr std::string_view results_prefix = "/__results/";
constexpr std::string_view fixtures_prefix = "/fixtures/";
// Per listener. A delayed reply sleeps on its worker, so this also bounds how many replies one
// listener can hold back at once.
constexpr std::size_t worker_threads = 32;

// Headers the HTTP library adds to a request itself; a recorded request holds only what the
// client sent.
bool library_header(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

std::string host_without_port(const std::string& host) {
    // An IPv6 literal has colons of its own, so it is cut at the bracket: "[::1]:8443" gives
    // "[::1]", while "a.test:8443" gives "a.test".
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        return close == std::string::npos ? host : host.substr(0, close + 1);
    }
    auto colon = host.rfind(':');
    return colon == std::string::npos ? host : host.substr(0, colon);
}

Request to_request(const httplib::Request& req) {
    Request out;
    out.method = req.method;
    out.host = host_without_port(req.get_header_value("Host"));
    out.path = req.path;
    out.target = req.target;
    for (const auto& [name, value] : req.headers)
        if (!library_header(name))
            out.headers.emplace_back(name, value);
    out.body = req.body;
    out.peer = req.remote_addr + ":" + std::to_string(req.remote_port);
    return out;
}

Reply text_reply(int status, std::string body) {
    return Reply{.status = status, .body = std::move(body), .content_type = "text/plain"};
}

// Why binding `address`:`port` fails, found with a socket of our own (the HTTP library keeps
// the reason to itself).
int bind_errno(const std::string& address, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // The same option the real listener sets, so the probe is judged by the same rules; without
    // it, old connections still closing could make it report a port as busy.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    int result = 0;
    // Only dotted IPv4 text is accepted; a host name such as "localhost" gives EINVAL.
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        result = EINVAL;
    else if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        result = errno;
    ::close(fd);
    return result;
}

// Plain SO_REUSEADDR and no SO_REUSEPORT, so two live listeners can never share an address.
void listener_socket_options(socket_t fd) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// One bound socket with the thread that runs its accept loop.
struct Listening {
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    // Set by the thread when the accept loop has ended, which lets run() tell a loop that failed
    // from one that has not begun yet.
    std::atomic<bool> done{false};

    // Runs the accept loop; returns once connections are accepted (false: it ended at once).
    bool run();
    void stop();
};

bool Listening::run() {
    done = false;
    thread = std::thread([this] {
        // A client that gives up on a held-back reply closes its end; writing to it must fail
        // with EPIPE rather than end the process. The worker threads inherit this mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        http->listen_after_bind();
        done = true;
    });
    // stop() before the accept loop runs would go unnoticed by the library, so wait for it.
    while (!http->is_running() && !done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (http->is_running())
        return true;
    // The thread must be joined here: assigning to or destroying a thread object that is still
    // joinable ends the process.
    thread.join();
    return false;
}

// The order matters: stop() makes the accept loop return, the join waits for that, and only then
// may the server object go, since the thread is using it. On a listener that never ran, the first
// two steps have nothing to wait for.
void Listening::stop() {
    if (http)
        http->stop();
    if (thread.joinable())
        thread.join();
    http.reset();
}

} // namespace

// State shared by the caller's thread and the workers. The options are stored before an accept
// loop runs, so workers read them without a lock; the two route maps need routes_mutex, and
// stopping needs stop_mutex.
struct Server::Impl {
    ServerOptions options;
    Listening main;
    std::vector<std::unique_ptr<Listening>> extras;
    std::vector<Listener> extras_bound;
    std::string address;
    int port = 0;

    ResultsStore results;
    RequestLog requests;
    ReplyScript replies;
    SigninService signin;

    std::mutex routes_mutex;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::map<std::string, std::string> fixture_paths{{"/app/banking", "panel.html"}};

    std::mutex stop_mutex;
    std::condition_variable stop_changed;
    bool stopping = false;

    // Sleeps `ms`; false when the server began to stop meanwhile.
    bool pause(int ms) {
        // The flag is tested before sleeping, so a pause that begins after stop() has set it
        // returns false at once, and a pause of 0 ms returns true while the server runs.
        std::unique_lock lock(stop_mutex);
        return !stop_changed.wait_for(lock, std::chrono::milliseconds(ms),
                                      [&] { return stopping; });
    }

    Reply answer(const Request& request);
    Reply builtin(const Request& request);
    Reply results_endpoint(const Request& request, const std::string& key);
    Reply fixture(const std::string& relative);
    void send(const httplib::Request& raw, const Request& request, Reply reply,
              httplib::Response& res);
    void configure(httplib::Server& http, const char* scheme);
    std::unique_ptr<httplib::Server> make_server(bool tls, std::string& failure);
    std::expected<void, std::string> start_extras();
    void stop_all();
};

Reply Server::Impl::answer(const Request& request) {
    // Copied out and called after the lock is released, so a handler may itself call route() or
    // serve_fixture(), and a slow one does not hold up other requests.
    Handler handler;
    {
        std::lock_guard lock(routes_mutex);
        if (auto it = routes.find({request.method, request.path}); it != routes.end())
            handler = it->second;
    }
    if (handler)
        return handler(request);
    // Taking a reply uses up one queue entry, so this comes after the handlers: a request that a
    // handler answers leaves the script as it was.
    if (auto scripted = replies.next(request.path))
        return *scripted;
    // A fixture the test serves at a sign-in path (a page at the hand-off address, say) wins.
    bool aliased = false;
    {
        std::lock_guard lock(routes_mutex);
        aliased = fixture_paths.contains(request.path);
    }
    if (!aliased)
        if (auto exchanged = signin.answer(request))
            return *exchanged;
    return builtin(request);
}

Reply Server::Impl::builtin(const Request& request) {
    const std::string_view path = request.path;
    // Tested before the method check below, because these paths also take POST, DELETE and
    // OPTIONS.
    if (path.starts_with(results_prefix))
        return results_endpoint(request, std::string(path.substr(results_prefix.size())));
    // HEAD goes through the same lookup as GET; send() leaves the body out.
    if (request.method != "GET" && request.method != "HEAD")
        return text_reply(405, "method not allowed\n");
    std::string aliased;
    {
        std::lock_guard lock(routes_mutex);
        if (auto it = fixture_paths.find(request.path); it != fixture_paths.end())
            aliased = it->second;
    }
    if (!aliased.empty())
        return fixture(aliased);
    if (path.starts_with(fixtures_prefix))
        return fixture(std::string(path.substr(fixtures_prefix.size())));
    return text_reply(404, "not found\n");
}

Reply Server::Impl::results_endpoint(const Request& request, const std::string& key) {
    Reply reply;
    if (key.empty() || key.find('/') != std::string::npos)
        reply = text_reply(404, "results keys are one path segment\n");
    else if (request.method == "OPTIONS")
        reply = Reply{.status = 204, .content_type = ""};
    else if (request.method == "POST") {
        results.add(key, request.body);
        reply = Reply{.status = 204, .content_type = ""};
    } else if (request.method == "GET") {
        auto posts = nlohmann::json::array();
        for (const auto& body : results.get(key)) {
            // With exceptions off, a body that is not JSON comes back as a discarded value. A post
            // of {"a":1} becomes an object in the array, and a post of hello becomes the string
            // "hello".
            auto value = nlohmann::json::parse(body, nullptr, false);
            posts.push_back(value.is_discarded() ? nlohmann::json(body) : std::move(value));
        }
        reply = Reply{.body = posts.dump()};
    } else if (request.method == "DELETE") {
        results.clear(key);
        reply = Reply{.status = 204, .content_type = ""};
    } else
        reply = text_reply(405, "method not allowed\n");

    // Fixture pages on every test host post here, so any origin may.
    auto asked = request.header("Access-Control-Request-Headers");
    // Added after the branches so that the 404 and 405 answers carry them too; a page on another
    // origin could not read those otherwise.
    reply.headers.emplace_back("Access-Control-Allow-Origin", "*");
    reply.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, DELETE, OPTIONS");
    // A preflight names the headers it wants to send, and they are echoed back; without such a
    // list only Content-Type is allowed.
    reply.headers.emplace_back("Access-Control-Allow-Headers",
                               asked.empty() ? "Content-Type" : asked);
    reply.headers.emplace_back("Access-Control-Max-Age", "600");
    return reply;
}

Reply Server::Impl::fixture(const std::string& relative) {
    // A refused name and a missing file both give 404; a file that exists but cannot be read gives
    // 500.
    auto file = resolve_fixture(options.fixtures_dir, relative);
    if (!file)
        return text_reply(404, "no fixture " + relative + "\n");
    auto content = read_file(*file);
    if (!content)
        return text_reply(500, content.error() + "\n");
    return Reply{.body = std::move(*content), .content_type = content_type_for(*file)};
}

// Works through the reply in the order a client would notice: the delay before the status, a drop
// before the status, then status and headers, and last the body, whole or in timed pieces.
void Server::Impl::send(const httplib::Request& raw, const Request& request, Reply reply,
                        httplib::Response& res) {
    // A pause cut short means the server is stopping, so the scripted reply is given up for a 503
    // that also ends the connection.
    if (reply.delay_ms > 0 && !pause(reply.delay_ms)) {
        res.status = 503;
        res.set_header("Connection", "close");
        return;
    }
    if (reply.drop == Drop::BeforeStatus) {
        // The handler still has to return a response, but once the socket is shut down the 503
        // cannot reach the client. If no matching socket was found, the client receives the 503.
        cut_connection(raw);
        res.status = 503;
        res.set_header("Connection", "close");
        return;
    }
    res.status = reply.status;
    res.set_header("Cache-Control", "no-store");
    for (const auto& [name, value] : reply.headers)
        res.set_header(name, value);
    // Returning here for an empty body also keeps size above zero for the division further down. A
    // delay or drop scripted for the body has no effect on such a reply.
    if (request.method == "HEAD" || reply.body.empty()) {
        if (!reply.content_type.empty())
            res.set_header("Content-Type", reply.content_type);
        return;
    }
    if (reply.body_delay_ms <= 0 && reply.body_trickle_ms <= 0 && reply.drop == Drop::None) {
        res.set_content(std::move(reply.body), reply.content_type.c_str());
        return;
    }
    const auto size = reply.body.size();
    // Half the body when the connection is to end inside it, so the client has begun to read.
    const std::size_t sent_before_drop = reply.drop == Drop::InBody ? size / 2 : size;
    // Whole milliseconds, rounded down: 500 ms over 200 bytes gives 2 ms a byte, some 400 ms in
    // all. With more bytes than milliseconds the gap is 0, and the body still goes out byte by
    // byte.
    const int byte_gap =
        reply.body_trickle_ms > 0 ? reply.body_trickle_ms / static_cast<int>(size) : 0;
    res.set_content_provider(
        size, reply.content_type,
        [this, body = std::move(reply.body), delay = reply.body_delay_ms, byte_gap,
         trickle = reply.body_trickle_ms > 0, sent_before_drop,
         waited = false](std::size_t offset, std::size_t length, httplib::DataSink& sink) mutable {
            // The library calls this again for each further piece of the body, so the flag limits
            // the initial delay to the first call.
            if (!waited) {
                waited = true;
                if (delay > 0 && !pause(delay))
                    return false;
            }
            if (offset >= sent_before_drop)
                return false; // the library closes the connection with the body unfinished
            // Keeps a piece from running past the drop point; without a drop that point is the end
            // of the body.
            length = std::min(length, sent_before_drop - offset);
            if (trickle) {
                if (!pause(byte_gap))
                    return false;
                // After one byte the library calls again with the offset moved on by one.
                length = 1;
            }
            sink.write(body.data() + offset, length);
            return true;
        });
}

void Server::Impl::configure(httplib::Server& http, const char* scheme) {
    http.set_socket_options(listener_socket_options);
    // The library owns the pool it gets from this factory and deletes it.
    http.new_task_queue = [] { return new httplib::ThreadPool(worker_threads); };
    // Short enough that stopping never waits long on an idle kept-alive connection.
    http.set_keep_alive_timeout(2);
    // A reply goes out in more than one write; without this, the second waits for the client's
    // delayed acknowledgement (some 40 ms on loopback), which the platform does not do.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1000);

    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        Request request = to_request(req);
        // Recorded before the reply is worked out, so a test can wait for a request whose reply is
        // still being held back.
        requests.record(request);
        send(req, request, answer(request), res);
    };
    // HEAD needs no line of its own, as the library sends it through the GET handlers.
    http.Get(".*", handle);
    http.Post(".*", handle);
    http.Put(".*", handle);
    http.Patch(".*", handle);
    http.Delete(".*", handle);
    http.Options(".*", handle);

    if (options.log_requests)
        http.set_logger([scheme](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "standin: %s %s://%s%s -> %d\n", req.method.c_str(), scheme,
                         req.get_header_value("Host").c_str(), req.target.c_str(), res.status);
        });
}

std::unique_ptr<httplib::Server> Server::Impl::make_server(bool tls, std::string& failure) {
    if (!tls) {
        auto http = std::make_unique<httplib::Server>();
        configure(*http, "http");
        return http;
    }
    auto http =
        std::make_unique<httplib::SSLServer>(options.cert_file.c_str(), options.key_file.c_str());
    // The library reports a certificate or key it cannot use only through this check; the caller
    // gets a null pointer and the reason in failure.
    if (!http->is_valid()) {
        failure = "cannot load the certificate " + options.cert_file.string() + " or its key " +
                  options.key_file.string();
        return nullptr;
    }
    configure(*http, "https");
    return http;
}

// The further listeners share the main listener's address, so they are bound only once that
// address is settled.
std::expected<void, std::string> Server::Impl::start_extras() {
    for (const Listener& wanted : options.also_listen) {
        std::string failure;
        // Stored before it is bound, so that stop_all() also covers one that fails halfway. It is
        // held by pointer because its thread keeps its address, which must not change when the
        // vector grows.
        auto& extra = extras.emplace_back(std::make_unique<Listening>());
        extra->http = make_server(wanted.tls, failure);
        if (!extra->http)
            return std::unexpected(failure);
        int bound = wanted.port;
        // For port 0 the assignment inside the condition replaces bound with the port the system
        // chose; a failure gives a value that is not above zero.
        bool ok = wanted.port == 0 ? (bound = extra->http->bind_to_any_port(address)) > 0
                                   : extra->http->bind_to_port(address, wanted.port);
        if (!ok) {
            const int err = bind_errno(address, wanted.port);
            extra->http.reset();
            return std::unexpected("cannot listen on " + address + ":" +
                                   std::to_string(wanted.port) + ": " +
                                   (err == 0 ? std::string("listen failed") : std::strerror(err)));
        }
        if (!extra->run()) {
            extra->http.reset();
            return std::unexpected("the listener on port " + std::to_string(bound) +
                                   " stopped as it started");
        }
        // Added only once the listener accepts connections, with the real port in place of a
        // requested 0.
        extras_bound.push_back(Listener{.port = bound, .tls = wanted.tls});
    }
    return {};
}

void Server::Impl::stop_all() {
    // Every listener is stopped, and its thread joined, before the vector destroys it.
    for (auto& extra : extras)
        extra->stop();
    extras.clear();
    extras_bound.clear();
    main.stop();
}

Server::Server() : impl_(std::make_unique<Impl>()) {}

Server::~Server() {
    // The workers use impl_, so they must be gone before it is destroyed.
    stop();
}

std::expected<void, std::string> Server::start(const ServerOptions& options) {
    auto& d = *impl_;
    // A non-null server marks the started state. stop() and the failing paths below reset it, so
    // start() can be called again afterwards.
    if (d.main.http)
        return std::unexpected("the stand-in is started already");
    d.options = options;
    {
        std::lock_guard lock(d.stop_mutex);
        // Left set by an earlier stop(), it would turn delayed replies of this run into 503s.
        d.stopping = false;
    }
    std::string failure;
    d.main.http = d.make_server(true, failure);
    if (!d.main.http)
        return std::unexpected(failure);

    std::vector<std::string> candidates;
    // A given address is the sole candidate, so when it is taken start() fails instead of moving
    // to another.
    if (!options.bind_address.empty())
        candidates.push_back(options.bind_address);
    else
        for (unsigned i = 0; i < loopback_candidate_count; ++i)
            candidates.push_back(loopback_candidate(::getpid(), i));

    // Doubles as the result of the loop: it is emptied on success, and text left in it means that
    // nothing was bound.
    failure = "no address to bind";
    for (const auto& address : candidates) {
        // A fresh copy for each candidate, because binding to a free port overwrites it, with a
        // negative value on failure.
        int port = options.port;
        bool bound = port == 0 ? (port = d.main.http->bind_to_any_port(address)) > 0
                               : d.main.http->bind_to_port(address, port);
        if (bound) {
            d.address = address;
            d.port = port;
            failure.clear();
            break;
        }
        // Decides whether to go on: EADDRINUSE leads to the next candidate, while an error such as
        // EACCES ends the search.
        const int err = bind_errno(address, options.port);
        failure = "cannot listen on " + address + ":" + std::to_string(options.port) + ": " +
                  (err == 0 ? std::string("listen failed") : std::strerror(err));
        if (err == EACCES)
            failure += " (ports below 1024 need root or CAP_NET_BIND_SERVICE)";
        // 0: the address was taken when we tried and is free again (a platform of another
        // thread of this process let it go meanwhile); the next candidate will do as well.
        if (err != EADDRINUSE && err != 0)
            break;
    }
    if (!failure.empty()) {
        d.main.http.reset();
        return std::unexpected(failure);
    }
    if (!d.main.run()) {
        d.main.http.reset();
        return std::unexpected("the stand-in stopped as it started");
    }
    // The main listener is serving by now, so a failure here needs the full stop(), which also
    // ends the further listeners that did start.
    if (auto extras = d.start_extras(); !extras) {
        stop();
        return extras;
    }
    return {};
}

void Server::stop() {
    auto& d = *impl_;
    {
        // The flag changes under the mutex so that a pause about to sleep cannot miss it. The lock
        // is released before stop_all(), since woken workers need it to leave their wait and the
        // joins depend on them.
        std::lock_guard lock(d.stop_mutex);
        d.stopping = true;
    }
    d.stop_changed.notify_all();
    d.stop_all();
}

const std::string& Server::address() const {
    // Keeps the last bound address after stop(), whereas the list of further listeners is emptied.
    return impl_->address;
}
int Server::port() const {
    return impl_->port;
}
const std::vector<Listener>& Server::also_listening() const {
    return impl_->extras_bound;
}
ResultsStore& Server::results() {
    return impl_->results;
}
RequestLog& Server::requests() {
    return impl_->requests;
}
ReplyScript& Server::replies() {
    return impl_->replies;
}
SigninService& Server::signin() {
    return impl_->signin;
}

void Server::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(impl_->routes_mutex);
    // Replaces an earlier handler for the same pair; a request already being answered keeps the
    // copy it took.
    impl_->routes[{method, path}] = std::move(handler);
}

void Server::serve_fixture(const std::string& path, const std::string& fixture) {
    std::lock_guard lock(impl_->routes_mutex);
    // The file is looked up when a request comes, so a wrong name shows as a 404 then and not
    // here. Setting "/app/banking" replaces the default panel page.
    impl_->fixture_paths[path] = fixture;
}

} // namespace standin
