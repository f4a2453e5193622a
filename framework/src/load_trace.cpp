#include "load_trace.h"

#include <glib.h>

#ifndef WEBSHELL_LOAD_TRACE
#define WEBSHELL_LOAD_TRACE 0
#endif

namespace framework {

bool load_trace_requested() {
    if constexpr (WEBSHELL_LOAD_TRACE == 0)
        return false;
    const char* trace = g_getenv("WEBSHELL_TRACE_LOADS");
    return trace && std::string_view(trace) == "1";
}

std::string_view address_without_query(std::string_view uri) {
    return uri.substr(0, uri.find_first_of("?#"));
}

} // namespace framework
