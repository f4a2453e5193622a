/*
 * Reduces a tag to its trimmed, lower-cased primary part and looks that up in a short list.
 */
#include "signin/url/persian_tag.h"

#include "signin/url/unicode_trim.h"

#include <algorithm>
#include <array>
#include <string>

namespace kelvo::signin {
namespace {

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool is_persian_tag(std::string_view tag) {
    const std::string_view trimmed = trim_unicode_space(tag);
    // "fa_IR.UTF-8" gives "fa"; without a separator the whole text is kept.
    const std::string_view primary = trimmed.substr(0, trimmed.find_first_of("-.@_"));
    // No listed code is longer than three letters, so longer parts are refused before the copy is
    // made.
    if (primary.empty() || primary.size() > 3) {
        return false;
    }
    std::string folded(primary);
    std::ranges::transform(folded, folded.begin(), ascii_lower);
    static constexpr std::array<std::string_view, 5> persian_codes{"fa", "fas", "per", "pes",
                                                                   "prs"};
    return std::ranges::find(persian_codes, folded) != persian_codes.end();
}

} // namespace kelvo::signin
