#include "startup/locale_env.h"

#include <cstdlib>

#include "text/unicode_text.h"

namespace kelvo {
namespace {

std::optional<std::string> read_text_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

LocaleEnv read_locale_env() {
    return LocaleEnv{
        .language = read_text_variable("LANGUAGE"),
        .lc_all = read_text_variable("LC_ALL"),
        .lc_messages = read_text_variable("LC_MESSAGES"),
        .lang = read_text_variable("LANG"),
    };
}

} // namespace kelvo
