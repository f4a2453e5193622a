// Semantic versions (MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD]), read and written back.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace framework {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;    // dot-separated identifiers, without the "-"; empty when none
    std::string build_metadata; // dot-separated identifiers, without the "+"; empty when none

    bool operator==(const SemVer&) const = default;
};

// Three decimal numbers separated by "." (no leading zeros); then, only after a "-", a
// pre-release; then, only after a "+", build metadata. Identifiers are non-empty runs of
// [0-9A-Za-z-]; numeric pre-release identifiers have no leading zero. Any other character is an
// error, and nothing is trimmed. The error is a short message naming what is wrong.
std::expected<SemVer, std::string> parse_semver(std::string_view text);

// The canonical text: "1.0.0", "1.2.3-rc.1+build.5".
std::string to_string(const SemVer& version);

} // namespace framework
