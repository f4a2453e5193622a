#include "startup/boot_language.h"

#include <string_view>

#include "text/unicode_text.h"

namespace kelvo {

std::string boot_language_for(const LocaleEnv& env) {
    for (const auto* variable : {&env.lc_all, &env.lc_messages, &env.lang}) {
        if (!variable->has_value()) {
            continue;
        }
        const std::string_view value = **variable;
        std::string code = unicode_lower(value.substr(0, value.find_first_of("_.-@")));
        if (code.size() == 2) {
            return code;
        }
    }
    return {};
}

std::string boot_language() {
    return boot_language_for(read_locale_env());
}

} // namespace kelvo
