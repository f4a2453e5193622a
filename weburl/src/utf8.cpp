/*
 * Checks a string in one forward pass, skipping runs of ASCII by the word and testing other
 * sequences by lead byte, length and continuation bytes. It stops at the first malformed sequence;
 * an empty string is valid.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace weburl::detail {

bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // Skip ASCII eight bytes at a time; addresses are almost always pure ASCII.
        while (end - p >= 8) {
            uint64_t word;
            // Copying avoids an unaligned read through a cast pointer.
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            p += 8;
        }
        // The skip may land exactly on the end, where reading *p would overrun.
        if (p == end) {
            break;
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) {
                lo = 0xA0; // overlong
            } else if (b == 0xED) {
                hi = 0x9F; // surrogates
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) {
                lo = 0x90; // overlong
            } else if (b == 0xF4) {
                hi = 0x8F; // past U+10FFFF
            }
        } else {
            return false;
        }
        // Must precede the reads of p[1] and beyond, as a sequence may be cut short.
        if (static_cast<size_t>(end - p) < len) {
            return false;
        }
        // The narrowed range applies to the second byte alone: E0 80 80 fails because 80 is below
        // A0.
        if (p[1] < lo || p[1] > hi) {
            return false;
        }
        for (size_t i = 2; i < len; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += len;
    }
    return true;
}

} // namespace weburl::detail
