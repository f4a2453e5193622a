#include "signin/store/signin_dir.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glib.h>

namespace kelvo::signin {

namespace {

// An environment variable that is set and not empty.
const char* nonempty_env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::uint32_t home_tag(std::string_view home) {
    // Only the low half of the 64-bit hash is kept, and multiplication modulo 2^32 depends only
    // on the low halves, so 32-bit arithmetic gives the same bits.
    std::uint32_t hash = 0x84222325u;
    for (const char c : home) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x1b3u;
    }
    return hash;
}

std::filesystem::path signin_dir() {
    if (const char* explicit_dir = nonempty_env("KELVO_SIGNIN_DIR")) {
        return std::filesystem::path(std::string(explicit_dir));
    }
    std::filesystem::path base;
    if (const char* runtime = nonempty_env("XDG_RUNTIME_DIR")) {
        base = std::string(runtime);
    } else if (const char* tmp = nonempty_env("TMPDIR")) {
        // An empty TMPDIR counts as unset: a relative base would put each process's directory
        // under its own working directory, and the applications would no longer share one.
        base = std::string(tmp);
    } else {
        base = "/tmp";
    }
    std::string_view home;
    if (const char* value = std::getenv("HOME"); value != nullptr) {
        home = value;
        if (!g_utf8_validate_len(home.data(), home.size(), nullptr)) {
            home = {};
        }
    }
    char component[32];
    std::snprintf(component, sizeof component, "kelvo-signin-%08" PRIx32, home_tag(home));
    return base / component;
}

bool is_explicit_signin_dir(const std::filesystem::path& dir) {
    const char* explicit_dir = nonempty_env("KELVO_SIGNIN_DIR");
    return explicit_dir != nullptr && dir == std::filesystem::path(std::string(explicit_dir));
}

} // namespace kelvo::signin
