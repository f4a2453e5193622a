// The two-letter language code the panel page starts in, before it has loaded anything.
#pragma once

#include <string>

#include "startup/locale_env.h"

namespace kelvo {

// The first of LC_ALL, LC_MESSAGES and LANG whose language part (the text before "_", ".", "-"
// or "@"), lower-cased, is exactly two bytes long; empty when none is. Nothing is trimmed and
// LANGUAGE is not read, so this can disagree with the window title on purpose.
std::string boot_language_for(const LocaleEnv& env);

// The boot language for this process's environment.
std::string boot_language();

} // namespace kelvo
