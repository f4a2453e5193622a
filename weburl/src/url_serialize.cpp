// The URL serialiser and the component getters of the URL API.

#include "url_chars.h"
#include "weburl/url.h"

namespace weburl {

std::string_view to_string(ParseError e) {
    switch (e) {
    case ParseError::invalid_url:
        return "invalid URL";
    case ParseError::invalid_host:
        return "invalid host";
    case ParseError::invalid_utf8:
        return "invalid UTF-8";
    }
    // Reached only for a value outside the enumerators, which a cast can produce.
    return "invalid URL";
}

bool Url::is_special() const {
    return detail::scheme_kind(scheme_) != detail::SchemeKind::not_special;
}

// An absent query gives nullopt and a present but empty one gives an empty view, a difference that
// search() drops. The view points into this Url and holds only while query_ is unchanged.
std::optional<std::string_view> Url::query_view() const {
    if (!query_) {
        return std::nullopt;
    }
    return std::string_view(*query_);
}

std::optional<std::string_view> Url::fragment_view() const {
    if (!fragment_) {
        return std::nullopt;
    }
    return std::string_view(*fragment_);
}

std::string Url::href() const {
    std::string out;
    // The extra 16 leaves room for the separators and the port; a low estimate would only cost a
    // reallocation.
    out.reserve(scheme_.size() + username_.size() + password_.size() + (host_ ? host_->size() : 0) +
                path_.size() + (query_ ? query_->size() : 0) + (fragment_ ? fragment_->size() : 0) +
                16);
    out.append(scheme_);
    out.push_back(':');
    if (host_) {
        out.append("//");
        // A password without a user name still needs both separators, giving ":pw@".
        if (!username_.empty() || !password_.empty()) {
            out.append(username_);
            if (!password_.empty()) {
                out.push_back(':');
                out.append(password_);
            }
            out.push_back('@');
        }
        out.append(*host_);
        if (port_) {
            out.push_back(':');
            out.append(std::to_string(*port_));
        }
    } else if (!opaque_path_ && path_.starts_with("//")) {
        // Without this the first, empty, segment would read back as an authority.
        out.append("/.");
    }
    // With scheme "web", no host and a non-opaque path "//x" the result is "web:/.//x", while
    // pathname() still returns "//x".
    out.append(path_);
    // Presence rather than content decides here, so an empty query keeps its "?".
    if (query_) {
        out.push_back('?');
        out.append(*query_);
    }
    if (fragment_) {
        out.push_back('#');
        out.append(*fragment_);
    }
    return out;
}

std::string Url::origin() const {
    using detail::SchemeKind;
    const SchemeKind kind = detail::scheme_kind(scheme_);
    if (kind == SchemeKind::not_special) {
        if (scheme_ == "blob") {
            const auto inner = parse(path_);
            if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) {
                return inner->origin();
            }
        }
        return "null";
    }
    // File URLs give the literal text "null" even when they have a host.
    if (kind == SchemeKind::file || !host_) {
        return "null";
    }
    std::string out = scheme_;
    out.append("://");
    out.append(*host_);
    if (port_) {
        out.push_back(':');
        out.append(std::to_string(*port_));
    }
    return out;
}

std::string Url::protocol() const {
    return scheme_ + ":";
}

std::string Url::username() const {
    return username_;
}

std::string Url::password() const {
    return password_;
}

std::string Url::host() const {
    if (!host_) {
        return {};
    }
    if (!port_) {
        return *host_;
    }
    return *host_ + ":" + std::to_string(*port_);
}

std::string Url::hostname() const {
    return host_ ? *host_ : std::string();
}

std::string Url::port() const {
    return port_ ? std::to_string(*port_) : std::string();
}

std::string Url::pathname() const {
    return path_;
}

std::string Url::search() const {
    // A missing and an empty query both give an empty string without the "?", unlike href().
    if (!query_ || query_->empty()) {
        return {};
    }
    return "?" + *query_;
}

std::string Url::hash() const {
    if (!fragment_ || fragment_->empty()) {
        return {};
    }
    return "#" + *fragment_;
}

} // namespace weburl
