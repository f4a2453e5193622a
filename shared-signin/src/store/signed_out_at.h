// The sign-out marker "signed-out-at": the time of the last shared sign-out, which every running
// application compares with the value it saw last.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::signin {

// The value in dir/"signed-out-at", or 0 when the file is missing, unreadable, not UTF-8 or not
// one decimal signed 64-bit integer between white space; 0 as well when dir is not the user's
// own. Never writes.
std::int64_t read_signed_out_at(const std::filesystem::path& dir);

// Creates dir if missing and replaces the marker with the larger of now_ms and the old value plus
// one, so the stored value grows with every sign-out even when the clock goes back. Returns the
// value written, or the text of what stopped it (callers of a sign-out ignore it).
std::expected<std::int64_t, std::string> write_signed_out_at(const std::filesystem::path& dir);

} // namespace kelvo::signin
