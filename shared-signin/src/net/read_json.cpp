/*
 * Sorts a reply by status before looking at its body, so a 401 is Rejected whatever body came with
 * it.
 */
#include "signin/net/read_json.h"

namespace kelvo::signin {

std::expected<nlohmann::json, NetError> read_json(Received reply) {
    if (reply.status == 401 || reply.status == 403)
        return std::unexpected(NetError::Rejected);
    if (reply.status < 200 || reply.status > 299)
        return std::unexpected(NetError::Transient);
    if (!reply.body)
        return std::unexpected(NetError::Malformed);
    auto value = nlohmann::json::parse(*reply.body, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error gives a discarded value, which is distinct from a parsed
    // null.
    if (value.is_discarded())
        return std::unexpected(NetError::Malformed);
    return value;
}

} // namespace kelvo::signin
