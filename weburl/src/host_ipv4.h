// IPv4 addresses in every form the standard accepts (decimal, octal, hex, 1 to 4 parts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace weburl::detail {

// True when the last label of an ASCII domain is a number, which makes the host an IPv4 address.
bool ends_in_number(std::string_view domain);

std::optional<uint32_t> parse_ipv4(std::string_view input);

void serialize_ipv4(uint32_t address, std::string& out);

} // namespace weburl::detail
