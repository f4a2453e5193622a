/*
 * Encodes byte by byte through a fixed character test, independent of the locale.
 */
#include "signin/url/percent_encode.h"

namespace kelvo::signin {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}
} // namespace

std::string percent_encode_unreserved(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // An escaped byte takes three characters, so this is the upper bound and the string never
    // regrows.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High half first: a space, 0x20, becomes "%20".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace kelvo::signin
