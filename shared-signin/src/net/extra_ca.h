// One more certificate authority for a client, on top of the system's: the test build's way to
// trust the test platform. A release build has none (the build refuses one).
#pragma once

#include <curl/curl.h>

namespace kelvo::signin {

// Makes every TLS connection of `handle` also trust the CA certificates in the PEM file `path`,
// which must outlive the handle. A file that cannot be read fails each connection (a TLS
// failure); it never loosens the checks.
bool trust_extra_ca(CURL* handle, const char* path);

} // namespace kelvo::signin
