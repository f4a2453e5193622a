// Whether a locale name (fa_IR.UTF-8) or language tag (fa-IR) denotes Persian.
#pragma once

#include <string_view>

namespace kelvo::signin {

// True when the primary language part, before the first of "-", ".", "@" and "_", is one of
// the ISO 639 codes of Persian or its varieties: fa, fas, per, pes, prs. Surrounding Unicode
// white space is ignored and only ASCII letters are folded, so look-alike letters do not match.
bool is_persian_tag(std::string_view tag);

} // namespace kelvo::signin
