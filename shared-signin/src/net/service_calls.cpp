/*
 * Each request goes through one path: a body built elsewhere is posted, the reply is parsed as
 * JSON, and the expected string members are picked out and copied into the result. A client error
 * is passed on unchanged, while a parsed reply that lacks a needed member becomes Malformed.
 * Signing out stands apart: it posts directly and reports nothing back.
 */
#include "signin/net/service_calls.h"

#include "signin/net/read_json.h"
#include "signin/net/request_bodies.h"

namespace kelvo::signin {

namespace {

using nlohmann::json;

constexpr std::size_t min_ticket_bytes = 16;

// The member `key` of `object` when it is a string, else nothing.
const std::string* string_member(const json& object, const char* key) {
    // Replies may hold any JSON value, so an array, a number or null gives nothing here and the
    // callers turn that into Malformed.
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    // The pointer refers into `object`, so it is good only while the parsed reply lives; the
    // callers copy the strings before returning.
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::expected<json, NetError> call(Client& client, std::string_view path,
                                   const std::optional<std::string>& body,
                                   std::optional<std::string_view> authorization = std::nullopt) {
    // An empty body means it could not be built; nothing is sent then.
    if (!body)
        return std::unexpected(NetError::Transient);
    auto received = client.post_json(path, *body, authorization, BodyReading::IfSuccess);
    if (!received)
        return std::unexpected(received.error());
    return read_json(std::move(*received));
}

} // namespace

std::expected<RedeemedSession, NetError> redeem_ticket(Client& client, std::string_view ticket) {
    auto value = call(client, "/api/sso/client-session", client_session_body(ticket));
    if (!value)
        return std::unexpected(value.error());
    const std::string* id = nullptr;
    if (value->is_object())
        if (auto user = value->find("user"); user != value->end())
            id = string_member(*user, "id");
    const std::string* token = string_member(*value, "token");
    const std::string* refresh = string_member(*value, "refreshToken");
    // A "user" that is not an object leaves id null, and an empty id is refused along with a
    // missing one.
    if (!id || id->empty() || !token || !refresh)
        return std::unexpected(NetError::Malformed);
    return RedeemedSession{*id, *token, *refresh};
}

std::expected<std::string, NetError> mint_ticket(Client& client, std::string_view access_token) {
    // The header text is a named local because call() takes only a view of it, which must stay
    // valid until the post returns.
    const std::string authorization = "Bearer " + std::string(access_token);
    auto value = call(client, "/api/sso/ticket", ticket_body(), authorization);
    if (!value)
        return std::unexpected(value.error());
    const std::string* ticket = string_member(*value, "ticket");
    // The size counts bytes: 15 is Malformed, 16 passes.
    if (!ticket || ticket->size() < min_ticket_bytes)
        return std::unexpected(NetError::Malformed);
    return *ticket;
}

std::expected<RefreshedTokens, NetError> refresh_session(Client& client,
                                                         std::string_view refresh_token) {
    auto value = call(client, "/api/auth/refresh", refresh_body(refresh_token));
    if (!value)
        return std::unexpected(value.error());
    const std::string* token = string_member(*value, "token");
    const std::string* refresh = string_member(*value, "refreshToken");
    if (!token || !refresh)
        return std::unexpected(NetError::Malformed);
    return RefreshedTokens{*token, *refresh};
}

void logout_everywhere(Client& client, std::string_view refresh_token) {
    // Without a body no request goes out, and the caller gets no sign of it.
    if (auto body = logout_body(refresh_token))
        (void)client.post_json("/api/auth/logout", *body, std::nullopt, BodyReading::Never);
}

} // namespace kelvo::signin
