/*
 * Recognises hosts whose last label is numeric and converts them between text and a 32-bit
 * address. ends_in_number is the gate: the host parser asks it first and calls parse_ipv4 when the
 * answer is yes, so a failure there rejects the host instead of leaving it a domain name. Both
 * rely on parse_ipv4_number for the decimal, octal and hex forms, and serialize_ipv4 writes plain
 * dotted decimal.
 */
#include "host_ipv4.h"

#include <array>

#include "url_chars.h"

namespace weburl::detail {
namespace {

// Any value past this is out of range for every part, so larger numbers saturate here.
constexpr uint64_t kSaturated = uint64_t{1} << 40;

// The prefix picks the radix and is then dropped, so "0x" with nothing after it yields 0. "017"
// gives 15, while "08" gives nothing because 8 is not an octal digit.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) {
        return std::nullopt;
    }
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    uint64_t value = 0;
    for (char ch : input) {
        int digit;
        if (radix == 16 && is_ascii_hex(ch)) {
            digit = hex_value(ch);
        } else if (is_ascii_digit(ch) && ch - '0' < radix) {
            digit = ch - '0';
        } else {
            return std::nullopt;
        }
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        // Clamping inside the loop bounds the next step at 2^40 * 16 + 15, so the 64-bit value
        // cannot wrap however long the input is.
        if (value > kSaturated) {
            value = kSaturated;
        }
    }
    return value;
}

} // namespace

bool ends_in_number(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') {
        domain.remove_suffix(1);
    }
    const size_t dot = domain.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
    if (!last.empty()) {
        bool all_digits = true;
        for (char ch : last) {
            all_digits = all_digits && is_ascii_digit(ch);
        }
        // "09" is all digits yet not valid octal; answering true here sends it on to parse_ipv4,
        // which refuses it.
        if (all_digits) {
            return true;
        }
    }
    return parse_ipv4_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view input) {
    // A single trailing dot is allowed ("1.2.3.4."), unless it is the whole input.
    if (input.size() > 1 && input.back() == '.') {
        input.remove_suffix(1);
    }
    std::array<uint64_t, 4> numbers{};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = input.find('.', start);
        const std::string_view part = input.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (count == numbers.size()) {
            return std::nullopt;
        }
        const auto number = parse_ipv4_number(part);
        if (!number) {
            return std::nullopt;
        }
        numbers[count++] = *number;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    for (size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) {
            return std::nullopt;
        }
    }
    const uint64_t last = numbers[count - 1];
    // The last part fills the bytes the others leave: it must be below 2^32 when alone and below
    // 2^8 as the fourth.
    if (last >= (uint64_t{1} << (8 * (5 - count)))) {
        return std::nullopt;
    }
    uint64_t address = last;
    for (size_t i = 0; i + 1 < count; ++i) {
        // "1.2.3" gives (1 << 24) + (2 << 16) + 3, which is 1.2.0.3.
        address += numbers[i] << (8 * (3 - i));
    }
    return static_cast<uint32_t>(address);
}

void serialize_ipv4(uint32_t address, std::string& out) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0) {
            out.push_back('.');
        }
    }
}

} // namespace weburl::detail
