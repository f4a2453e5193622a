// The locale variables that decide the window title and the boot language.
#pragma once

#include <optional>
#include <string>

namespace kelvo {

// Each value is absent when the variable is unset or is not valid UTF-8.
struct LocaleEnv {
    std::optional<std::string> language;
    std::optional<std::string> lc_all;
    std::optional<std::string> lc_messages;
    std::optional<std::string> lang;
};

LocaleEnv read_locale_env();

} // namespace kelvo
