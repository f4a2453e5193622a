// Test-parameter text that survives test discovery: bytes that ctest's list syntax reads
// specially, and non-ASCII bytes, are written as <hex>.
#pragma once

#include <string>
#include <string_view>

inline std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E ||
            std::string_view("\\;[]#\"$").find(ch) != std::string_view::npos) {
            out += '<';
            out += hex[c >> 4];
            out += hex[c & 0xF];
            out += '>';
        } else {
            out += ch;
        }
    }
    return out;
}
