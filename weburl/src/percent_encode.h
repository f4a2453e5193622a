// The standard's percent-encode sets, byte-wise percent-encoding of UTF-8 text, and decoding.
#pragma once

#include <string>
#include <string_view>

namespace weburl::detail {

// Each set contains the one before it, except that special_query only adds to query.
enum class EncodeSet : unsigned char {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
};

bool in_encode_set(unsigned char c, EncodeSet set);

// Appends `c` to `out`, as "%XX" when it is in `set`. Bytes of a multi-byte UTF-8 sequence are all
// at least 0x80 and so are encoded one by one, which gives the UTF-8 percent-encoding.
inline void percent_encode_byte(std::string& out, unsigned char c, EncodeSet set) {
    if (!in_encode_set(c, set)) {
        out.push_back(static_cast<char>(c));
        return;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    const char encoded[3] = {'%', hex[c >> 4], hex[c & 0xF]};
    out.append(encoded, 3);
}

void percent_encode_append(std::string& out, std::string_view in, EncodeSet set);

// Percent-decodes bytes; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view in);

} // namespace weburl::detail
