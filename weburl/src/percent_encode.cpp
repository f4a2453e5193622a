/*
 * Percent-encodes and decodes bytes, with one 256-entry lookup table per encode set built at
 * compile time. The numeric value of an EncodeSet both indexes the tables and decides, while they
 * are built, which groups of characters a set takes in, so the enum order carries meaning.
 */
#include "percent_encode.h"

#include <array>
#include <cstdint>

#include "url_chars.h"

namespace weburl::detail {
namespace {

using Table = std::array<bool, 256>;

constexpr Table make_table(EncodeSet set) {
    Table t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = c < 0x20 || c > 0x7E;
    }
    auto add = [&t](std::string_view chars) {
        for (char ch : chars) {
            t[static_cast<unsigned char>(ch)] = true;
        }
    };
    const auto level = static_cast<int>(set);
    // Built apart from the later levels: it takes the backtick, which query leaves out, and leaves
    // out "#", which query takes.
    if (set == EncodeSet::fragment) {
        add(" \"<>`");
        return t;
    }
    if (level >= static_cast<int>(EncodeSet::query)) {
        add(" \"#<>");
    }
    // Returning here keeps the path characters out of this set; the quote is not passed on to path
    // or the sets after it.
    if (set == EncodeSet::special_query) {
        add("'");
        return t;
    }
    if (level >= static_cast<int>(EncodeSet::path)) {
        add("?^`{}");
    }
    if (level >= static_cast<int>(EncodeSet::userinfo)) {
        add("/:;=@[\\]|");
    }
    if (level >= static_cast<int>(EncodeSet::component)) {
        add("$%&+,");
    }
    return t;
}

// The entries must stay in the order of the enum, since lookups index by its value.
constexpr std::array<Table, 7> kTables = {
    make_table(EncodeSet::c0_control), make_table(EncodeSet::fragment),
    make_table(EncodeSet::query),      make_table(EncodeSet::special_query),
    make_table(EncodeSet::path),       make_table(EncodeSet::userinfo),
    make_table(EncodeSet::component),
};

} // namespace

bool in_encode_set(unsigned char c, EncodeSet set) {
    return kTables[static_cast<size_t>(set)][c];
}

// Copies unencoded stretches in one go: "a b" with the query set appends "a", then "%20", then the
// final run "b". `in` must not view `out`, whose storage may move while it grows.
void percent_encode_append(std::string& out, std::string_view in, EncodeSet set) {
    const Table& table = kTables[static_cast<size_t>(set)];
    size_t run = 0; // start of the pending run of bytes that need no encoding
    for (size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (table[c]) {
            out.append(in.data() + run, i - run);
            percent_encode_byte(out, c, set);
            run = i + 1;
        }
    }
    out.append(in.data() + run, in.size() - run);
}

std::string percent_decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // One pass without rescanning: "%41" becomes "A" (4 * 16 + 1 = 65), and "%2541" becomes
        // "%41", not "A".
        if (in[i] == '%' && i + 2 < in.size() && is_ascii_hex(in[i + 1]) &&
            is_ascii_hex(in[i + 2])) {
            out.push_back(static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2])));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

} // namespace weburl::detail
