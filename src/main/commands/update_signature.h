// Installers run only when the publisher signed them: a signature in the format the `minisign`
// tool writes (Ed25519 over the BLAKE2b-512 hash of the file, and a second signature binding the
// trusted comment to it), checked against the public key the shell was built with.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kelvo {

// Checks `signature` (the four lines of a signature file) of the whole file open at `fd`, read
// from its start, against `public_key` (the base64 line of a public-key file). The error names
// what failed: "update signature missing", "update signature malformed", "update signature not
// prehashed", "update signature by another key", "update signature invalid", "update signature
// trusted comment invalid", "update public key missing" or "update public key malformed", or
// "update signature: " and the system's text when the file cannot be read.
std::expected<void, std::string> verify_update_signature(int fd, std::string_view signature,
                                                         std::string_view public_key);

} // namespace kelvo
