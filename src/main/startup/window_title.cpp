#include "startup/window_title.h"

#include "signin/url/persian_tag.h"
#include "text/unicode_text.h"

namespace kelvo {
namespace {

std::optional<std::string_view> first_locale(const LocaleEnv& env) {
    for (const auto* variable : {&env.lc_all, &env.lc_messages, &env.lang}) {
        if (!variable->has_value()) {
            continue;
        }
        const std::string_view trimmed = trim_unicode_space(**variable);
        if (!trimmed.empty()) {
            return trimmed;
        }
    }
    return std::nullopt;
}

bool is_c_locale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// The first entry of the LANGUAGE preference list that is not blank, trimmed.
std::optional<std::string_view>
first_preferred_language(const std::optional<std::string>& language) {
    if (!language.has_value()) {
        return std::nullopt;
    }
    std::string_view rest = trim_unicode_space(*language);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view entry = trim_unicode_space(rest.substr(0, colon));
        if (!entry.empty()) {
            return entry;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

} // namespace

std::string window_title_for(const LocaleEnv& env) {
    const auto locale = first_locale(env);
    if (!locale.has_value() || is_c_locale(*locale)) {
        return std::string(english_window_title);
    }
    const std::string_view candidate = first_preferred_language(env.language).value_or(*locale);
    return std::string(signin::is_persian_tag(candidate) ? persian_window_title
                                                         : english_window_title);
}

std::string window_title() {
    return window_title_for(read_locale_env());
}

} // namespace kelvo
