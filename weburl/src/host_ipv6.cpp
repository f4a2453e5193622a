/*
 * Converts between IPv6 text and eight 16-bit pieces. The parser fills pieces from the left and
 * remembers where "::" stood; once the input ends, the pieces read after that mark move to the
 * right end, and the zeros left between are the compressed run. The serialiser goes the other way:
 * it first finds the zero run to shorten, then prints the remaining pieces in lower-case hex
 * around it.
 */
#include "host_ipv6.h"

#include <utility>

#include "url_chars.h"

namespace weburl::detail {

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
    Ipv6Address address{};
    size_t piece = 0;
    std::optional<size_t> compress;
    size_t p = 0;
    const size_t n = input.size();
    auto at = [&](size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

    // A leading ":" is legal only as part of "::". It counts as one zero piece, so the mark is 1
    // and address[0] stays 0.
    if (at(p) == ':') {
        if (at(p + 1) != ':') {
            return std::nullopt;
        }
        p += 2;
        ++piece;
        compress = piece;
    }
    while (at(p) != -1) {
        if (piece == 8) {
            return std::nullopt;
        }
        // The ":" that ends a piece is consumed further down, so one met here completes a "::". A
        // second "::" would leave the run lengths ambiguous.
        if (at(p) == ':') {
            if (compress) {
                return std::nullopt;
            }
            ++p;
            ++piece;
            compress = piece;
            continue;
        }
        unsigned value = 0;
        size_t length = 0;
        // A fifth hex digit is left unread and fails the separator check below.
        while (length < 4 && is_ascii_hex(at(p))) {
            value = value * 0x10 + static_cast<unsigned>(hex_value(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) {
                return std::nullopt;
            }
            // The digits just read were decimal, so go back and read them again. The tail fills
            // two pieces and can start at piece 6 at the latest.
            p -= length;
            if (piece > 6) {
                return std::nullopt;
            }
            int numbers_seen = 0;
            while (at(p) != -1) {
                std::optional<unsigned> ipv4_piece;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return std::nullopt;
                    }
                }
                if (!is_ascii_digit(at(p))) {
                    return std::nullopt;
                }
                while (is_ascii_digit(at(p))) {
                    const auto number = static_cast<unsigned>(at(p) - '0');
                    if (!ipv4_piece) {
                        ipv4_piece = number;
                    } else if (*ipv4_piece == 0) {
                        return std::nullopt;
                    } else {
                        *ipv4_piece = *ipv4_piece * 10 + number;
                    }
                    if (*ipv4_piece > 255) {
                        return std::nullopt;
                    }
                    ++p;
                }
                // Two numbers share one piece: 1 then 2 gives 0x0102.
                address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) {
                    ++piece;
                }
            }
            if (numbers_seen != 4) {
                return std::nullopt;
            }
            break;
        }
        if (at(p) == ':') {
            ++p;
            // "1:" ends here and fails; in "1::" the second colon follows and is handled on the
            // next turn.
            if (at(p) == -1) {
                return std::nullopt;
            }
        } else if (at(p) != -1) {
            return std::nullopt;
        }
        address[piece] = static_cast<uint16_t>(value);
        ++piece;
    }
    if (compress) {
        // For "1::2" the mark is 2 and piece is 3, so one swap moves address[2] to address[7].
        // Going from the right keeps the order of the moved pieces.
        size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

void serialize_ipv6(const Ipv6Address& address, std::string& out) {
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<size_t> compress;
    size_t best = 1;
    for (size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < 8 && address[j] == 0) {
            ++j;
        }
        // The strict comparison keeps the first of two equal runs, and starting best at 1 leaves a
        // lone zero uncompressed.
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j;
    }
    static constexpr char hex[] = "0123456789abcdef";
    bool ignore_zero = false;
    for (size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0) {
            continue;
        }
        ignore_zero = false;
        if (compress && *compress == i) {
            // A preceding piece has already written its own ":", so one more completes the "::";
            // at index 0 both are needed.
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        const uint16_t v = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (v >> shift) & 0xF;
            if (digit != 0 || started || shift == 0) {
                out.push_back(hex[digit]);
                started = true;
            }
        }
        if (i != 7) {
            out.push_back(':');
        }
    }
}

} // namespace weburl::detail
