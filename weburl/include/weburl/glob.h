// Whole-string, case-sensitive glob where "*" stands for any run of characters.
#pragma once

#include <string>
#include <string_view>

namespace weburl {

class Glob {
public:
    explicit Glob(std::string_view pattern);
    bool matches(std::string_view text) const;
    const std::string& pattern() const { return pattern_; }

private:
    std::string pattern_;
};

} // namespace weburl
