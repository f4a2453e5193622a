#include "signin/switch.h"

#include <cstdlib>
#include <string_view>

#include "signin/url/unicode_trim.h"

namespace kelvo::signin {

bool shared_signin_enabled() {
    const char* value = std::getenv("KELVO_SHARED_SIGNIN");
    if (!value)
        return true;
    // Text that is not UTF-8 never trims down to "0", so it leaves sharing on as well.
    return trim_unicode_space(value) != "0";
}

} // namespace kelvo::signin
