// Files compiled into the program at build time.
#pragma once

#include <span>

namespace kelvo::embedded {

// The stub page (dist-stub/index.html) as a brotli stream; decoded only when it is requested.
std::span<const unsigned char> stub_index_html_br();

// The default window icon: 32 x 32 straight (not premultiplied) RGBA, rows top to bottom.
std::span<const unsigned char> window_icon_rgba();

} // namespace kelvo::embedded
