/*
 * Answers the HTTP requests of a sign-in platform from maps held in memory, keyed by random
 * strings: tickets, access tokens, refresh tokens and browser sessions, each leading to a user id.
 * An access token buys a ticket, and a ticket is spent once, either for a token pair or for a
 * session cookie. Requests enter through answer(), which picks a handler; other members let a
 * caller create the same state or inspect it directly. One mutex guards the maps: handlers and
 * public helpers take it, while new_session, new_web_session and web_user expect it to be held
 * already.
 */
#include "standin/signin_service.h"

#include <nlohmann/json.hpp>

#include <random>
#include <string_view>

namespace standin {

namespace {

using nlohmann::json;

std::string random_token(std::size_t length) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // One generator per thread, so calls need no lock for the engine's state.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The distribution includes both ends, hence size() - 1: the 64 characters give indexes 0 to
    // 63.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out(length, ' ');
    for (char& c : out)
        c = alphabet[pick(generator)];
    return out;
}

Reply json_reply(int status, const json& body) {
    return Reply{.status = status, .body = body.dump()};
}

Reply refused() {
    // The JSON library turns a list of pairs that start with strings into an object, so the body
    // is {"error":"unauthorized"}.
    return json_reply(401, {{"error", "unauthorized"}});
}

// The string member `key` of a JSON object body, or nothing.
std::optional<std::string> body_string(const Request& request, const char* key) {
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object and so ends in nullopt like any other wrong body.
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Decodes form-style text: %XX becomes one byte and + a space. "%2F" gives 2 * 16 + 15 = 47, a
// slash. A percent sign without two hex digits after it is kept as it stands, so decoding never
// fails.
std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else if (text[i] == '+')
            out.push_back(' ');
        else
            out.push_back(text[i]);
    }
    return out;
}

// The decoded value of `key` in the query of `target`.
std::optional<std::string> query_value(const std::string& target, std::string_view key) {
    auto q = target.find('?');
    if (q == std::string::npos)
        return std::nullopt;
    std::string_view query = std::string_view(target).substr(q + 1);
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        auto eq = pair.find('=');
        // The key is compared undecoded and the first match wins. Without an equals sign eq is
        // npos, so the whole pair is the key and its value is empty.
        if (pair.substr(0, eq) == key)
            return percent_decode(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::string> cookie_value(const Request& request, std::string_view name) {
    for (const auto& [header, value] : request.headers) {
        // Accepts the header name as "Cookie" or "cookie"; other spellings are passed over.
        if (header.size() != 6 || (header[0] != 'C' && header[0] != 'c') ||
            std::string_view(header).substr(1) != "ookie")
            continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            auto semi = rest.find(';');
            std::string_view part = rest.substr(0, semi);
            // Cookies are separated by "; ", so every part after the first starts with a space
            // that would spoil the name comparison.
            while (!part.empty() && part.front() == ' ')
                part.remove_prefix(1);
            auto eq = part.find('=');
            if (eq != std::string_view::npos && part.substr(0, eq) == name)
                return std::string(part.substr(eq + 1));
            if (semi == std::string_view::npos)
                break;
            rest.remove_prefix(semi + 1);
        }
    }
    return std::nullopt;
}

// A value of "" with Max-Age=0 clears the cookie.
std::string set_cookie(const std::string& id) {
    std::string header = session_cookie;
    // Browsers identify a cookie by name, domain and path, so setting and clearing share this
    // text; a different Path would leave the old cookie in place.
    header.append("=").append(id).append("; Path=/; Secure; HttpOnly; SameSite=Lax");
    if (id.empty())
        header.append("; Max-Age=0");
    return header;
}

} // namespace

SigninService::Session SigninService::sign_in(const std::string& user_id) {
    std::lock_guard lock(mutex_);
    return new_session(user_id);
}

// Puts the ticket in the same map that ticket() fills, so client_session or web_session can redeem
// it just the same.
std::string SigninService::mint_ticket_for(const std::string& user_id) {
    std::lock_guard lock(mutex_);
    std::string ticket = random_token(32);
    tickets_[ticket] = user_id;
    return ticket;
}

bool SigninService::refresh_token_live(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return refresh_.contains(token);
}

bool SigninService::access_token_live(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return access_.contains(token);
}

// Returns a copy of the user id, which stays valid after the lock is released and the token is
// spent.
std::optional<std::string> SigninService::user_of_refresh(const std::string& token) const {
    std::lock_guard lock(mutex_);
    auto it = refresh_.find(token);
    if (it == refresh_.end())
        return std::nullopt;
    return it->second;
}

// The map is keyed by token, so counting one user's tokens means scanning all of it.
std::size_t SigninService::live_refresh_tokens(const std::string& user_id) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [token, user] : refresh_)
        n += user == user_id ? 1 : 0;
    return n;
}

// Records both tokens before returning them. The caller must hold mutex_, which lets a handler
// spend a ticket or token and issue its successor as one step.
SigninService::Session SigninService::new_session(const std::string& user_id) {
    Session session{user_id, random_token(40), random_token(48)};
    access_[session.access_token] = user_id;
    refresh_[session.refresh_token] = user_id;
    return session;
}

std::string SigninService::new_web_session(const std::string& user_id) {
    std::string id = random_token(32);
    web_[id] = user_id;
    return id;
}

// The caller must hold mutex_. A missing cookie and an unknown session id both give nullopt.
std::optional<std::string> SigninService::web_user(const Request& request) const {
    auto id = cookie_value(request, session_cookie);
    if (!id)
        return std::nullopt;
    auto it = web_.find(*id);
    if (it == web_.end())
        return std::nullopt;
    return it->second;
}

// Returns nullopt when no route fits, which includes a known path with the wrong method. Each
// handler locks for itself, so no lock is held here.
std::optional<Reply> SigninService::answer(const Request& request) {
    const std::string& path = request.path;
    const bool post = request.method == "POST";
    if (path == "/api/sso/ticket" && post)
        return ticket(request);
    if (path == "/api/sso/client-session" && post)
        return client_session(request);
    if (path == "/api/auth/refresh" && post)
        return refresh(request);
    if (path == "/api/auth/logout" && post)
        return logout(request);
    if (path == session_path && request.method == "GET")
        return web_session(request);
    if (path == login_path && post)
        return login(request);
    if (path == me_path && request.method == "GET")
        return me(request);
    if (path == web_logout_path && post)
        return web_logout(request);
    return std::nullopt;
}

Reply SigninService::ticket(const Request& request) {
    const std::string auth = request.header("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    // The scheme is matched exactly, with its capital and single space; the token is whatever
    // follows those 7 characters.
    if (!auth.starts_with(bearer))
        return refused();
    std::lock_guard lock(mutex_);
    auto it = access_.find(auth.substr(bearer.size()));
    if (it == access_.end())
        return refused();
    std::string ticket = random_token(32);
    tickets_[ticket] = it->second;
    return json_reply(200, {{"ticket", ticket}});
}

Reply SigninService::client_session(const Request& request) {
    auto ticket = body_string(request, "ticket");
    if (!ticket)
        return json_reply(400, {{"error", "ticket missing"}});
    std::lock_guard lock(mutex_);
    auto it = tickets_.find(*ticket);
    if (it == tickets_.end())
        return refused();
    // Copy the user before erasing, since erase invalidates the iterator. Lookup and erase share
    // one lock, so of two requests with the same ticket only one succeeds.
    std::string user = it->second;
    tickets_.erase(it);
    Session session = new_session(user);
    return json_reply(200, {{"user", {{"id", user}}},
                            {"token", session.access_token},
                            {"refreshToken", session.refresh_token}});
}

Reply SigninService::refresh(const Request& request) {
    auto token = body_string(request, "refreshToken");
    if (!token)
        return json_reply(400, {{"error", "refreshToken missing"}});
    std::lock_guard lock(mutex_);
    auto it = refresh_.find(*token);
    if (it == refresh_.end())
        return refused();
    std::string user = it->second;
    // Each refresh token works once: the reply carries its replacement, and a repeat of the old
    // one gets 401.
    refresh_.erase(it);
    Session session = new_session(user);
    return json_reply(200,
                      {{"token", session.access_token}, {"refreshToken", session.refresh_token}});
}

// Replies 204 whether or not the body names a live refresh token, so repeating a logout is
// harmless.
Reply SigninService::logout(const Request& request) {
    auto token = body_string(request, "refreshToken");
    std::lock_guard lock(mutex_);
    if (token)
        refresh_.erase(*token);
    return Reply{.status = 204, .content_type = ""};
}

Reply SigninService::web_session(const Request& request) {
    // Only a path of this host: never "//host" or "/\\host", which a browser reads as another.
    auto next = query_value(request.target, "next");
    // The check sees the decoded value, so next=%2F%2Fhost is judged as "//host" and the redirect
    // goes to "/".
    const bool local =
        next && next->starts_with('/') && !next->starts_with("//") && !next->starts_with("/\\");
    Reply reply{.status = 302, .content_type = ""};
    reply.headers.emplace_back("Location", local ? *next : std::string("/"));
    auto ticket = query_value(request.target, "ticket");
    std::lock_guard lock(mutex_);
    // A missing ticket and an unknown one both end up as end(): the browser is still redirected,
    // just without a session cookie.
    auto it = ticket ? tickets_.find(*ticket) : tickets_.end();
    if (it == tickets_.end())
        return reply;
    std::string user = it->second;
    tickets_.erase(it);
    reply.headers.emplace_back("Set-Cookie", set_cookie(new_web_session(user)));
    return reply;
}

Reply SigninService::login(const Request& request) {
    auto user = body_string(request, "user");
    if (!user || user->empty())
        return json_reply(400, {{"error", "user missing"}});
    std::lock_guard lock(mutex_);
    Session session = new_session(*user);
    Reply reply = json_reply(200, {{"user", {{"id", *user}}}, {"token", session.access_token}});
    reply.headers.emplace_back("Set-Cookie", set_cookie(new_web_session(*user)));
    return reply;
}

// Trades the session cookie for a new access token on every call; the browser session itself stays
// as it was.
Reply SigninService::me(const Request& request) {
    std::lock_guard lock(mutex_);
    auto user = web_user(request);
    if (!user)
        return json_reply(401, {{"signed_in", false}});
    Session session = new_session(*user);
    // Still under the lock that covered new_session, so live_refresh_tokens never counts this one.
    refresh_.erase(session.refresh_token); // the page holds an access token only
    return json_reply(
        200, {{"signed_in", true}, {"user", {{"id", *user}}}, {"token", session.access_token}});
}

Reply SigninService::web_logout(const Request& request) {
    std::lock_guard lock(mutex_);
    if (auto id = cookie_value(request, session_cookie))
        web_.erase(*id);
    Reply reply{.status = 204, .content_type = ""};
    // Sent even when no session was found, so the browser drops a stale cookie too.
    reply.headers.emplace_back("Set-Cookie", set_cookie(""));
    return reply;
}

} // namespace standin
