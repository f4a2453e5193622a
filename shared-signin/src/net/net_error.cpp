/*
 * Turns a failure kind into a string literal, so the returned view never dangles.
 */
#include "signin/net/net_error.h"

namespace kelvo::signin {

std::string_view net_error_name(NetError error) {
    switch (error) {
    case NetError::Rejected:
        return "Rejected";
    case NetError::Transient:
        return "Transient";
    case NetError::Malformed:
        return "Malformed";
    }
    // Reached only by a value outside the enumerators.
    return "Transient";
}

} // namespace kelvo::signin
