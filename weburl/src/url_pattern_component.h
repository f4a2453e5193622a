// One compiled component of a URL pattern: its normalised pattern text and its matcher.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url_pattern_matcher.h"
#include "url_pattern_parts.h"

namespace weburl::pattern {

struct Component {
    std::string pattern;
    ComponentMatcher matcher;
};

std::expected<Component, std::string>
compile_component(std::string_view input, const EncodingCallback& encode, const Options& options);

// Whether a protocol component matches any of the special schemes ("https", "file", ...).
bool matches_special_scheme(const Component& protocol);

} // namespace weburl::pattern
