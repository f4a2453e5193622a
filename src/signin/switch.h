// Whether this process shares its sign-in with the platform's other desktop applications.
#pragma once

namespace kelvo::signin {

// Off only when KELVO_SHARED_SIGNIN, trimmed of Unicode white space, is exactly "0"; unset,
// empty, "00", "false" and every other value leave sharing on. Read anew at every call.
bool shared_signin_enabled();

} // namespace kelvo::signin
