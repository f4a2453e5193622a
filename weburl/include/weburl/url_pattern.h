// WHATWG URL Pattern, built from a constructor string and matched against whole addresses.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "weburl/url.h"

namespace weburl {

class UrlPattern {
public:
    // Parses a constructor string such as "https://*.example.com"; the error is a readable message.
    static std::expected<UrlPattern, std::string> create(std::string_view constructor_string);

    // True when the parsed address matches every component of the pattern.
    bool test(const Url& url) const;
    // Parses `href` first; an address that does not parse never matches.
    bool test(std::string_view href) const;

    UrlPattern(UrlPattern&&) noexcept;
    UrlPattern& operator=(UrlPattern&&) noexcept;
    ~UrlPattern();

private:
    struct Compiled;
    explicit UrlPattern(std::unique_ptr<Compiled> c);
    std::unique_ptr<Compiled> compiled_;
};

} // namespace weburl
