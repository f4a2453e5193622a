// How a call to the sign-in service failed. Callers turn these into outcomes of their own; the
// kinds never reach the user as they are.
#pragma once

#include <string_view>

namespace kelvo::signin {

enum class NetError {
    // The service answered 401 or 403: the credential sent is not (or no longer) good.
    Rejected,
    // Nothing usable came back: no connection, name or TLS failure, a time limit before the
    // status, a request that could not be built, or any status other than 2xx, 401 and 403.
    Transient,
    // A 2xx reply whose body was late, unreadable, not JSON, or without the members asked for.
    Malformed,
};

// "Rejected", "Transient", "Malformed": for logs and test output.
std::string_view net_error_name(NetError error);

} // namespace kelvo::signin
