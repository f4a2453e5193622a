#include "startup/stub_assets.h"

#include "kelvo/embedded_assets.h"
#include "text/brotli_decode.h"

namespace kelvo {

std::optional<std::string> StubAssets::get(std::string_view key) const {
    if (key != index_key) {
        return std::nullopt;
    }
    auto page = brotli_decode(embedded::stub_index_html_br());
    if (!page) {
        return std::nullopt;
    }
    return std::move(*page);
}

} // namespace kelvo
