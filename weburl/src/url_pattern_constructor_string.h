// Splits a constructor string ("https://*.example.com/app/*?x#y") into its component patterns.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace weburl::pattern {

// The component patterns a constructor string names; a component it does not name stays unset.
struct PatternInit {
    std::optional<std::string> protocol;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> hostname;
    std::optional<std::string> port;
    std::optional<std::string> pathname;
    std::optional<std::string> search;
    std::optional<std::string> hash;
};

// `input` must be valid UTF-8.
std::expected<PatternInit, std::string> parse_constructor_string(std::string_view input);

} // namespace weburl::pattern
