// The four calls of the sign-in service. Each blocks until its reply is classified or a time
// limit of the client runs out.
#pragma once

#include "signin/net/client.h"
#include "signin/net/net_error.h"

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::signin {

struct RedeemedSession {
    std::string user_id;
    std::string access_token;
    std::string refresh_token;
};

struct RefreshedTokens {
    std::string access_token;
    std::string refresh_token; // the rotated one; no length rule here
};

// Trades a one-time ticket (sent as given) for a desktop session: POST /api/sso/client-session.
std::expected<RedeemedSession, NetError> redeem_ticket(Client& client, std::string_view ticket);

// Trades a page's access token for a one-time ticket of at least 16 bytes: POST /api/sso/ticket
// with "Authorization: Bearer <token>". A token that cannot stand in a header is Transient and
// nothing is sent.
std::expected<std::string, NetError> mint_ticket(Client& client, std::string_view access_token);

// Rotates the stored refresh token: POST /api/auth/refresh.
std::expected<RefreshedTokens, NetError> refresh_session(Client& client,
                                                         std::string_view refresh_token);

// Revokes the refresh token everywhere: POST /api/auth/logout. Whatever happens is dropped; the
// reply is not read.
void logout_everywhere(Client& client, std::string_view refresh_token);

} // namespace kelvo::signin
