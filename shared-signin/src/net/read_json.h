// The one rule by which every reply of the sign-in service is classified.
#pragma once

#include "signin/net/client.h"
#include "signin/net/net_error.h"

#include <nlohmann/json.hpp>

#include <expected>

namespace kelvo::signin {

// 401/403: Rejected. 2xx: the body as one JSON value (any value), or Malformed when it was not
// read in full in time or is not exactly one JSON value. Anything else: Transient.
std::expected<nlohmann::json, NetError> read_json(Received reply);

} // namespace kelvo::signin
