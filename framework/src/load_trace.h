// WEBSHELL_TRACE_LOADS=1: one line on standard error per finished top-level load, for tests and
// benchmarks. Only a build that asks for it (WEBSHELL_LOAD_TRACE) has the trace at all, and an
// address is printed without its query or fragment, either of which may carry a one-time ticket
// or a token.
#pragma once

#include <string_view>

namespace framework {

// False in a build without the trace, whatever the environment says.
bool load_trace_requested();

// `uri` up to its first "?" or "#".
std::string_view address_without_query(std::string_view uri);

} // namespace framework
