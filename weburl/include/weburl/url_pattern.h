// WHATWG URL Pattern, built from a constructor string and matched against whole addresses.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "weburl/url.h"

namespace weburl {

// Supports literal text, "*" wildcards, named groups (":name"), "{...}" groups and the "?", "*"
// and "+" modifiers in every component. Regular-expression groups ("(\\d+)") are refused at
// creation with an error; so is a constructor string without a scheme (there is no base address).
class UrlPattern {
public:
    // Parses a constructor string such as "https://*.example.com"; the error is a readable message.
    static std::expected<UrlPattern, std::string> create(std::string_view constructor_string);

    // True when the parsed address matches every component of the pattern. Allocates nothing.
    bool test(const Url& url) const;
    // Parses `href` first; an address that does not parse never matches.
    bool test(std::string_view href) const;

    // The normalised pattern of each component ("*" for one the constructor string left open).
    std::string_view protocol() const;
    std::string_view username() const;
    std::string_view password() const;
    std::string_view hostname() const;
    std::string_view port() const;
    std::string_view pathname() const;
    std::string_view search() const;
    std::string_view hash() const;

    UrlPattern(UrlPattern&&) noexcept;
    UrlPattern& operator=(UrlPattern&&) noexcept;
    ~UrlPattern();

private:
    struct Compiled;
    explicit UrlPattern(std::unique_ptr<Compiled> c);
    std::unique_ptr<Compiled> compiled_;
};

} // namespace weburl
