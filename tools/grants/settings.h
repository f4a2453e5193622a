// Build-time settings ("NAME=value" on the command line) and their "${NAME}" placeholders.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace grantgen {

using Settings = std::map<std::string, std::string>;

// Adds one "NAME=value" argument. Values go into URL patterns, so each must be a plain host name
// (letters, digits, "-" and "."): anything else could widen what a pattern admits.
std::expected<void, std::string> add_setting(Settings& settings, std::string_view assignment);

// Replaces every "${NAME}" in `text`; an unknown or unterminated placeholder is an error.
std::expected<std::string, std::string> substitute(std::string_view text, const Settings& settings);

} // namespace grantgen
