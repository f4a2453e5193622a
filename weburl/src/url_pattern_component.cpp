/*
 * Parses pattern text once and builds both the matcher and the normalised text from the same
 * parts, so the two agree. An error from either step is returned unchanged.
 */
#include "url_pattern_component.h"

#include <array>

namespace weburl::pattern {

std::expected<Component, std::string>
compile_component(std::string_view input, const EncodingCallback& encode, const Options& options) {
    auto parts = parse_pattern_string(input, options, encode);
    if (!parts) {
        return std::unexpected(parts.error());
    }
    auto matcher = ComponentMatcher::compile(*parts, options);
    if (!matcher) {
        return std::unexpected(matcher.error());
    }
    return Component{generate_pattern_string(*parts, options), std::move(*matcher)};
}

bool matches_special_scheme(const Component& protocol) {
    // Asks the matcher rather than comparing text, so a pattern such as "http{s}?" counts as
    // special.
    static constexpr std::array<std::string_view, 6> special = {"ftp",   "file", "http",
                                                                "https", "ws",   "wss"};
    for (std::string_view scheme : special) {
        if (protocol.matcher.matches(scheme)) {
            return true;
        }
    }
    return false;
}

} // namespace weburl::pattern
