/*
 * Joins the address from fixed pieces and two percent-encoded values, so an "&" or "#" inside
 * either value cannot end its query parameter.
 */
#include "signin/url/handoff_url.h"

#include "signin/url/percent_encode.h"

#include <kelvo/build_settings.h>

namespace kelvo::signin {

std::string handoff_url(std::string_view ticket, std::string_view next_path) {
    std::string url(build::signin_base_url);
    url += "/api/sso/session?ticket=";
    url += percent_encode_unreserved(ticket);
    url += "&next=";
    url += percent_encode_unreserved(next_path);
    return url;
}

} // namespace kelvo::signin
