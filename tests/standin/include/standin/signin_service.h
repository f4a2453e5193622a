// The platform's sign-in service as the stand-in plays it: real tokens, tickets and web sessions
// kept in memory, so a shell can sign in, share, hand off and sign out against it.
//
//   POST /api/sso/ticket          Authorization "Bearer <access>" of a live access token ->
//                                 {"ticket"} (one use); else 401
//   POST /api/sso/client-session  {"ticket"} not yet redeemed -> a new desktop session
//                                 {"user":{"id"},"token","refreshToken"}; else 401
//   POST /api/auth/refresh        {"refreshToken"} live -> {"token","refreshToken"}, and the old
//                                 refresh token is dead from then on; else 401
//   POST /api/auth/logout         {"refreshToken"} -> that refresh token is revoked; 204
//   GET  /api/sso/session?ticket=&next=
//                                 redeems the ticket for a web session: sets the session cookie
//                                 and redirects to `next` on the same host (a `next` that is not
//                                 a path of this host goes to "/"); a dead ticket redirects
//                                 without a cookie
//   POST /api/auth/login          {"user"} -> a web session (cookie) and {"user":{"id"},"token"}:
//                                 the panel page's own sign-in
//   GET  /api/auth/me             the web session of the cookie -> {"user":{"id"},"token"};
//                                 else 401
//   POST /api/auth/web-logout     ends the web session of the cookie and clears the cookie
#pragma once

#include "standin/http_types.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace standin {

inline constexpr const char* session_path = "/api/sso/session";
inline constexpr const char* login_path = "/api/auth/login";
inline constexpr const char* me_path = "/api/auth/me";
inline constexpr const char* web_logout_path = "/api/auth/web-logout";
inline constexpr const char* session_cookie = "kv_session";

class SigninService {
public:
    struct Session {
        std::string user_id;
        std::string access_token;
        std::string refresh_token;
    };

    // A fresh desktop-style session for `user_id`, as a sign-in would give it.
    Session sign_in(const std::string& user_id);
    // A one-time ticket for `user_id`, as /api/sso/ticket would mint it.
    std::string mint_ticket_for(const std::string& user_id);

    bool refresh_token_live(const std::string& token) const;
    bool access_token_live(const std::string& token) const;
    // The user of a live refresh token.
    std::optional<std::string> user_of_refresh(const std::string& token) const;
    // How many refresh tokens of `user_id` are live.
    std::size_t live_refresh_tokens(const std::string& user_id) const;

    // The reply for one of the paths above, or nothing for any other path.
    std::optional<Reply> answer(const Request& request);

private:
    Reply ticket(const Request& request);
    Reply client_session(const Request& request);
    Reply refresh(const Request& request);
    Reply logout(const Request& request);
    Reply web_session(const Request& request);
    Reply login(const Request& request);
    Reply me(const Request& request);
    Reply web_logout(const Request& request);

    // With mutex_ held.
    Session new_session(const std::string& user_id);
    std::string new_web_session(const std::string& user_id);
    std::optional<std::string> web_user(const Request& request) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> access_;  // access token -> user
    std::map<std::string, std::string> refresh_; // live refresh token -> user
    std::map<std::string, std::string> tickets_; // unredeemed ticket -> user
    std::map<std::string, std::string> web_;     // web session id -> user
};

} // namespace standin
