// IPv6 addresses: "::" compression, an embedded dotted IPv4 tail, and the compressed serialisation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace weburl::detail {

using Ipv6Address = std::array<uint16_t, 8>;

// Parses the text between the brackets.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);

// Appends the address without brackets.
void serialize_ipv6(const Ipv6Address& address, std::string& out);

} // namespace weburl::detail
