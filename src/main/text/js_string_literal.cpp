#include "text/js_string_literal.h"

#include <cstdint>
#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kelvo {
namespace {

// Not printable: controls (Cc), format characters (Cf, which include the bidirectional
// overrides and zero-width characters), the line and paragraph separators (Zl, Zp, which must be
// escaped in any case so the literal stays on its line in every engine), surrogates (Cs),
// private-use (Co) and unassigned (Cn) code points, and every space separator (Zs) other than
// U+0020. Letters, digits, punctuation, symbols and U+0020 are printable.
//
// A combining mark is a character of general category Mark (Mn, Mc, Me). Written bare, one
// would fuse with the quote or the character before it when the script is read, hiding what
// the literal holds; escaped, the value is the same and the text shows it.
bool needs_code_point_escape(UChar32 c) {
    if (c == U' ') {
        return false;
    }
    constexpr uint32_t escaped_categories = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_ZL_MASK |
                                            U_GC_ZP_MASK | U_GC_CS_MASK | U_GC_CO_MASK |
                                            U_GC_CN_MASK | U_GC_ZS_MASK | U_GC_M_MASK;
    return (U_GET_GC_MASK(c) & escaped_categories) != 0;
}

void append_code_point_escape(std::string& out, UChar32 c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
    out += buffer;
}

bool is_ascii_digit(uint8_t b) {
    return b >= '0' && b <= '9';
}

} // namespace

std::string js_string_literal(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t length = text.size();
    std::string out;
    out.reserve(length + 2);
    out += '"';
    size_t i = 0;
    while (i < length) {
        const size_t start = i;
        UChar32 c = 0;
        // U8_NEXT works on int32_t offsets; decode from a window so that any input length works.
        const size_t window = length - start < 8 ? length - start : 8;
        int32_t offset = 0;
        U8_NEXT(s + start, offset, static_cast<int32_t>(window), c);
        i = start + static_cast<size_t>(offset);
        if (c < 0) {
            out += "\\u{fffd}";
            continue;
        }
        switch (c) {
        case U'"':
            out += "\\\"";
            continue;
        case U'\\':
            out += "\\\\";
            continue;
        case U'\t':
            out += "\\t";
            continue;
        case U'\r':
            out += "\\r";
            continue;
        case U'\n':
            out += "\\n";
            continue;
        case 0:
            // "\0" followed by a digit would read as a legacy octal escape (or be refused in
            // strict code), so a NUL before a digit takes the long form.
            if (i < length && is_ascii_digit(s[i])) {
                out += "\\u{0}";
            } else {
                out += "\\0";
            }
            continue;
        default:
            break;
        }
        if (needs_code_point_escape(c)) {
            append_code_point_escape(out, c);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    out += '"';
    return out;
}

} // namespace kelvo
