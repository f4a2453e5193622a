// The application's one own page, served when the start address is no web address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// Answers "/index.html" with the stub page, decoding the embedded brotli stream on every
// request; every other key finds nothing.
class StubAssets {
public:
    static constexpr std::string_view index_key = "/index.html";

    std::optional<std::string> get(std::string_view key) const;
};

} // namespace kelvo
