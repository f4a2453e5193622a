// Decodes a complete brotli stream (RFC 7932).
#pragma once

#include <expected>
#include <span>
#include <string>

namespace kelvo {

// Fails on a corrupt or truncated stream, or on bytes after its end.
std::expected<std::string, std::string> brotli_decode(std::span<const unsigned char> stream);

} // namespace kelvo
