#include "text/lenient_base64.h"

#include <array>

namespace kelvo {

namespace {

constexpr std::int8_t skip = -2;
constexpr std::int8_t stop = -3;
constexpr std::int8_t bad = -1;

constexpr std::array<std::int8_t, 256> make_table() {
    std::array<std::int8_t, 256> t{};
    t.fill(bad);
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<std::int8_t>(i);
        t['a' + i] = static_cast<std::int8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<std::int8_t>(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    for (unsigned char c : {'\t', '\n', '\r', ' '})
        t[c] = skip;
    t['='] = stop;
    return t;
}

constexpr auto table = make_table();

} // namespace

std::optional<std::vector<std::uint8_t>> decode_lenient_base64(std::string_view text) {
    // Every byte of the input may be a digit, so this bound is never short; skipped bytes only
    // leave it a little long.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::uint8_t* next = out.data();
    std::uint32_t bits = 0;
    int held = 0;
    for (unsigned char c : text) {
        const std::int8_t v = table[c];
        if (v >= 0) {
            bits = (bits << 6) | static_cast<std::uint32_t>(v);
            held += 6;
            if (held >= 8) {
                held -= 8;
                *next++ = static_cast<std::uint8_t>(bits >> held);
            }
        } else if (v == stop) {
            break;
        } else if (v == bad) {
            return std::nullopt;
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

} // namespace kelvo
