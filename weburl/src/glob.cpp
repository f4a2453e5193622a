#include "weburl/glob.h"

namespace weburl {

Glob::Glob(std::string_view pattern) : pattern_(pattern) {}

bool Glob::matches(std::string_view text) const {
    // Greedy match that, on a mismatch, lets the last "*" take one more character; with no other
    // metacharacter that never needs to revisit an earlier "*".
    const std::string_view p = pattern_;
    size_t pi = 0;
    size_t ti = 0;
    size_t star = std::string_view::npos;
    size_t star_text = 0;
    while (ti < text.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            star_text = ti;
        } else if (pi < p.size() && p[pi] == text[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ti = ++star_text;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size();
}

} // namespace weburl
