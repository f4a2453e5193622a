// The sign-in service's hand-off address: where a start-up with a shared sign-in goes first, so
// the service can set the page's session and continue at the given path.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::signin {

// The sign-in base address, "/api/sso/session?ticket=", the encoded ticket, "&next=" and the
// encoded path. `next_path` is what sanitize_next made; neither input is checked here.
std::string handoff_url(std::string_view ticket, std::string_view next_path);

} // namespace kelvo::signin
