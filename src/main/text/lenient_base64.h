// The forgiving base64 reader of the update pieces: pages cut a file into pieces however they
// like, so padding is optional, white space may stand anywhere and leftover bits are dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo {

// Standard alphabet only; TAB, LF, CR and space are skipped; the first "=" ends the input,
// whatever follows it. Any other byte (the URL-safe "-" and "_" among them) fails the whole
// text. Bits left over at the end are dropped unchecked. The output is allocated once.
std::optional<std::vector<std::uint8_t>> decode_lenient_base64(std::string_view text);

} // namespace kelvo
