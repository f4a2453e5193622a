// A component pattern ("*.example.com", "/app/:id/*") parsed into its list of parts.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace weburl::pattern {

enum class PartType : uint8_t { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class Modifier : uint8_t { none, optional, zero_or_more, one_or_more };

struct Part {
    PartType type = PartType::fixed_text;
    std::string value; // the text of a fixed-text part, the expression of a regexp part
    Modifier modifier = Modifier::none;
    std::string name; // group name, a number for unnamed groups; empty for fixed text
    std::string prefix;
    std::string suffix;
};

// How a component's groups behave: a segment wildcard stops at the delimiter, and a group
// directly after the prefix character takes it as its prefix ("/" in paths). Empty means none.
struct Options {
    std::string_view delimiter;
    std::string_view prefix;
};

inline constexpr Options default_options{"", ""};
inline constexpr Options hostname_options{".", ""};
inline constexpr Options pathname_options{"/", "/"};

// Turns literal text of a component into its canonical form (or refuses it).
using EncodingCallback = std::function<std::expected<std::string, std::string>(std::string_view)>;

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const Options& options,
                                                                   const EncodingCallback& encode);

// The normalised pattern text of a parts list, as the pattern's component getters report it.
std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options);

std::string_view modifier_string(Modifier modifier);

} // namespace weburl::pattern
