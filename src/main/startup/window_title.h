// The main window's title: Persian when the user's language is Persian, English otherwise.
#pragma once

#include <string>
#include <string_view>

#include "startup/locale_env.h"

namespace kelvo {

inline constexpr std::string_view english_window_title = "Banking & Accounting";
// The zero width non-joiner after the first four letters keeps "ها" from joining "حساب".
inline constexpr std::string_view persian_window_title =
    "\u062D\u0633\u0627\u0628\u200C\u0647\u0627 \u0648 \u0628\u0648\u062F\u062C\u0647";

// The title for these locale variables. The "C" and "POSIX" locales are English, and LANGUAGE
// is only consulted when one of LC_ALL, LC_MESSAGES and LANG names a locale.
std::string window_title_for(const LocaleEnv& env);

// The title for this process's environment.
std::string window_title();

} // namespace kelvo
