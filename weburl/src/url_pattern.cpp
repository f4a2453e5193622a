/*
 * Builds a URL pattern from one constructor string and tests addresses against it. Creation splits
 * the string, gives absent parts a wildcard and compiles the protocol first, because whether it
 * can match a special scheme decides how host name, path and query are encoded, and its text
 * decides which port counts as the default. Each compiled component keeps normalised text for the
 * accessors and a matcher for the tests. Bad input comes back as an error message that names the
 * component at fault where there is one.
 */
#include "weburl/url_pattern.h"

#include <charconv>

#include "url_pattern_canonicalize.h"
#include "url_pattern_component.h"
#include "url_pattern_constructor_string.h"
#include "utf8.h"

namespace weburl {

using pattern::Component;

// Lives on the heap behind a unique_ptr, so component addresses and the views handed out by the
// accessors stay valid when the owning UrlPattern is moved.
struct UrlPattern::Compiled {
    Component protocol;
    Component username;
    Component password;
    Component hostname;
    Component port;
    Component pathname;
    Component search;
    Component hash;
};

namespace {

// A hostname pattern is read as an IPv6 address when it starts with "[", possibly inside a
// group or escaped.
bool is_ipv6_hostname_pattern(std::string_view s) {
    // A lone "[" is too short to count and takes the ordinary host-name route; the check also
    // makes s[1] below valid.
    if (s.size() < 2) {
        return false;
    }
    // Accepts "[::1]", "{[::1]}" and "\[::1]", since a brace or backslash may stand before the
    // bracket in pattern syntax.
    return s[0] == '[' || ((s[0] == '{' || s[0] == '\\') && s[1] == '[');
}

using CompileResult = std::expected<Component, std::string>;

// Puts the component name before the error, so that a bad port reads "port: ..." once the caller
// has added its own prefix.
CompileResult compile(const char* name, std::string_view input,
                      const pattern::EncodingCallback& encode, const pattern::Options& options) {
    auto component = pattern::compile_component(input, encode, options);
    if (!component) {
        return std::unexpected(std::string(name) + ": " + component.error());
    }
    return component;
}

} // namespace

// The move operations and the destructor are defined here, after Compiled, because unique_ptr
// needs the complete type to delete it. A moved-from pattern holds a null pointer.
UrlPattern::UrlPattern(std::unique_ptr<Compiled> c) : compiled_(std::move(c)) {}
UrlPattern::UrlPattern(UrlPattern&&) noexcept = default;
UrlPattern& UrlPattern::operator=(UrlPattern&&) noexcept = default;
UrlPattern::~UrlPattern() = default;

std::expected<UrlPattern, std::string> UrlPattern::create(std::string_view constructor_string) {
    // Checked before the fail helper exists, so that bytes which are not valid UTF-8 are never
    // quoted in an error message.
    if (!detail::is_valid_utf8(constructor_string)) {
        return std::unexpected(std::string("invalid URL pattern: not valid UTF-8"));
    }
    auto fail = [&](const std::string& why) {
        return std::unexpected("invalid URL pattern \"" + std::string(constructor_string) +
                               "\": " + why);
    };
    auto init = pattern::parse_constructor_string(constructor_string);
    if (!init) {
        return fail(init.error());
    }
    if (!init->protocol) {
        return fail("it has no scheme, and a relative pattern needs a base address");
    }
    // What the constructor string leaves out matches anything.
    std::string protocol = *init->protocol;
    // The delimiter is not part of the component: "https:" becomes "https". The leading '?' and
    // '#' below go the same way, one character at most.
    if (protocol.ends_with(':')) {
        protocol.pop_back();
    }
    std::string search = init->search.value_or("*");
    if (search.starts_with('?')) {
        search.erase(0, 1);
    }
    std::string hash = init->hash.value_or("*");
    if (hash.starts_with('#')) {
        hash.erase(0, 1);
    }
    const std::string username = init->username.value_or("*");
    const std::string password = init->password.value_or("*");
    const std::string hostname = init->hostname.value_or("*");
    const std::string port = init->port.value_or("*");
    const std::string pathname = init->pathname.value_or("*");

    // Filled in step by step; an early return on error frees it together with whatever was
    // compiled so far.
    auto c = std::make_unique<Compiled>();
    auto protocol_component =
        compile("protocol", protocol, pattern::canonicalize_protocol, pattern::default_options);
    if (!protocol_component) {
        return fail(protocol_component.error());
    }
    c->protocol = std::move(*protocol_component);
    // Must follow the protocol's compilation and come before the table below, whose encoders use
    // it. A wildcard protocol also counts as special, as it matches those schemes.
    const bool special = pattern::matches_special_scheme(c->protocol);
    // A scheme written out literally fixes the default port that the port pattern drops.
    const std::string scheme = c->protocol.pattern;

    // One row per remaining component. The input is held by reference and the output by pointer,
    // so the strings above and the Compiled object must outlive the table.
    struct ComponentInput {
        const char* name;
        const std::string& input;
        pattern::EncodingCallback encode;
        pattern::Options options;
        Component* out;
    };
    // Rows are compiled in this order, so with several bad components the error names the first
    // one listed.
    const ComponentInput inputs[] = {
        {"username", username, pattern::canonicalize_username, pattern::default_options,
         &c->username},
        {"password", password, pattern::canonicalize_password, pattern::default_options,
         &c->password},
        {"hostname", hostname,
         is_ipv6_hostname_pattern(hostname)
             ? pattern::EncodingCallback(pattern::canonicalize_ipv6_hostname)
             : pattern::EncodingCallback([special](std::string_view v) {
                   // Captures the flag because the encoder callback receives only the text, while
                   // the host rules also depend on the scheme.
                   return pattern::canonicalize_hostname(v, special);
               }),
         pattern::hostname_options, &c->hostname},
        {"port", port,
         [&scheme](std::string_view v) { return pattern::canonicalize_port(v, scheme); },
         pattern::default_options, &c->port},
        {"pathname", pathname,
         special ? pattern::EncodingCallback(pattern::canonicalize_pathname)
                 : pattern::EncodingCallback(pattern::canonicalize_opaque_pathname),
         special ? pattern::pathname_options : pattern::default_options, &c->pathname},
        {"search", search,
         [special](std::string_view v) { return pattern::canonicalize_search(v, special); },
         pattern::default_options, &c->search},
        {"hash", hash, pattern::canonicalize_hash, pattern::default_options, &c->hash},
    };
    for (const ComponentInput& in : inputs) {
        auto component = compile(in.name, in.input, in.encode, in.options);
        if (!component) {
            return fail(component.error());
        }
        *in.out = std::move(*component);
    }
    return UrlPattern(std::move(c));
}

bool UrlPattern::test(const Url& url) const {
    // A moved-from pattern matches nothing.
    if (!compiled_) {
        return false;
    }
    const Compiled& c = *compiled_;
    // A parsed address holds no line terminator (the parser drops or percent-encodes them), so a
    // "*" component matches whatever is there and need not be read; the user info, which the
    // record hands out only as copies, is then never copied.
    auto matches = [](const Component& component, auto&& read) {
        // Takes a callable rather than a value, so the address is read only when the matcher needs
        // it. A string returned by the callable is a temporary that lives until the match is done.
        return component.matcher.matches_anything() || component.matcher.matches(read());
    };
    // Declared outside the lambda because the returned view points into it. A port is at most
    // 65535, so five digits fit.
    char port_text[8];
    auto port = [&] {
        auto number = url.port_number();
        // An address without an explicit port is compared as empty text, which is also what the
        // default port is reduced to in the pattern.
        if (!number) {
            return std::string_view();
        }
        // to_chars writes no terminating null, so the length is taken from the end pointer.
        auto [end, ec] = std::to_chars(port_text, port_text + sizeof port_text, *number);
        return std::string_view(port_text, static_cast<size_t>(end - port_text));
    };
    // Stops at the first component that does not match, with the user info last as the costliest
    // to read. An absent query or fragment is compared as empty text.
    return matches(c.protocol, [&] { return url.scheme(); }) &&
           matches(c.hostname, [&] { return url.hostname_view(); }) && matches(c.port, port) &&
           matches(c.pathname, [&] { return url.pathname_view(); }) &&
           matches(c.search, [&] { return url.query_view().value_or(""); }) &&
           matches(c.hash, [&] { return url.fragment_view().value_or(""); }) &&
           matches(c.username, [&] { return url.username(); }) &&
           matches(c.password, [&] { return url.password(); });
}

bool UrlPattern::test(std::string_view href) const {
    // Text that does not parse as an address is a plain non-match, not an error.
    auto url = parse(href);
    return url && test(*url);
}

// This and the accessors below return views into the compiled data, valid while that data lives.
// Unlike test, they dereference the pointer unchecked, so they must not be called on a moved-from
// pattern.
std::string_view UrlPattern::protocol() const {
    return compiled_->protocol.pattern;
}
std::string_view UrlPattern::username() const {
    return compiled_->username.pattern;
}
std::string_view UrlPattern::password() const {
    return compiled_->password.pattern;
}
std::string_view UrlPattern::hostname() const {
    return compiled_->hostname.pattern;
}
std::string_view UrlPattern::port() const {
    return compiled_->port.pattern;
}
std::string_view UrlPattern::pathname() const {
    return compiled_->pathname.pattern;
}
std::string_view UrlPattern::search() const {
    return compiled_->search.pattern;
}
std::string_view UrlPattern::hash() const {
    return compiled_->hash.pattern;
}

} // namespace weburl
