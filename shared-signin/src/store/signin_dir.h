// Where the per-user sign-in directory lives, shared by every desktop application of the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kelvo::signin {

// KELVO_SIGNIN_DIR when set and not empty (raw bytes, used as given); otherwise XDG_RUNTIME_DIR,
// else TMPDIR, else "/tmp", joined with "kelvo-signin-" and the tag of HOME. Read from the
// environment on every call; touches nothing on disk.
std::filesystem::path signin_dir();

// The low 32 bits of the 64-bit FNV-1a hash of the bytes of HOME.
std::uint32_t home_tag(std::string_view home);

// Whether dir is the directory that KELVO_SIGNIN_DIR names explicitly. Such a directory is the
// user's own choice and is used as it is; any other one may sit in a temporary directory that
// other users can write to.
bool is_explicit_signin_dir(const std::filesystem::path& dir);

} // namespace kelvo::signin
