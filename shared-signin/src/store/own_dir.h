// Whether the sign-in directory is the user's own. When it falls back to a temporary directory
// that every local user can write to, another user could have made it first (or put a symbolic
// link there) to read or steer the lock and the marker.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::signin {

// Success when dir is a real directory (not a symbolic link) owned by this process's user, or
// is the directory KELVO_SIGNIN_DIR names; otherwise why not.
std::expected<void, std::string> check_own_dir(const std::filesystem::path& dir);

// check_own_dir, then the directory's permission bits become 0700 (a failure of that is
// ignored). Checks and changes the same directory, so it cannot be swapped in between.
std::expected<void, std::string> restrict_own_dir(const std::filesystem::path& dir);

} // namespace kelvo::signin
