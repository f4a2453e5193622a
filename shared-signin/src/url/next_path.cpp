/*
 * Cuts a start address down to its path, query and fragment by searching for delimiters, without a
 * full URL parser.
 */
#include "signin/url/next_path.h"

#include "signin/url/unicode_trim.h"

namespace kelvo::signin {

std::string sanitize_next(std::string_view start_address) {
    std::string_view rest = trim_unicode_space(start_address);
    if (auto separator = rest.find("://"); separator != std::string_view::npos)
        rest.remove_prefix(separator + 3);
    std::string result;
    const auto first = rest.find_first_of("/?#");
    if (first == std::string_view::npos)
        result = "/";
    else if (rest[first] == '/')
        result = rest.substr(first);
    else
        result = "/" + std::string(rest.substr(first));
    // A leading "//" would be read as another host by whoever resolves the path.
    const auto slashes = result.find_first_not_of('/');
    if (slashes == std::string::npos)
        return "/";
    // At least one slash leads, so the subtraction cannot wrap; "///a" loses two.
    result.erase(0, slashes - 1);
    return result;
}

} // namespace kelvo::signin
