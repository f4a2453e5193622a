/*
 * Rewrites literal pattern text into the form a parsed address would have. Protocol, host name and
 * ordinary path go through the address parser or its host parser, while user info, query, fragment
 * and opaque path are percent-encoded directly. Port and IPv6 text are checked by hand. Each
 * function takes one piece of text and returns its canonical form or an error message, with no
 * state kept between calls.
 */
#include "url_pattern_canonicalize.h"

#include <array>

#include "weburl/url.h"

namespace weburl::pattern {

namespace {

bool is_c0_control_set(unsigned char c) {
    // Covers DEL and every byte from 0x80 up, so each byte of a multi-byte UTF-8 character is
    // encoded separately: "é" gives "%C3%A9".
    return c < 0x20 || c > 0x7E;
}

bool in_set(unsigned char c, std::string_view extra) {
    return is_c0_control_set(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
}

// Extra members of each percent-encode set beyond the C0 control set.
constexpr std::string_view fragment_extra = " \"<>`";
// '%' is in none of these sets, so an escape already present, such as "%20", is not encoded twice.
constexpr std::string_view query_extra = " \"#<>";
// Adds the single quote to the plain query set: "it's" becomes "it%27s" under a special scheme and
// stays as it is otherwise.
constexpr std::string_view special_query_extra = " \"#<>'";
constexpr std::string_view userinfo_extra = " \"#<>?`{}/:;=@[\\]^|";

// Takes an unsigned char so that the shift gives an index from 0 to 15; a negative char would
// index outside the table. A space, 0x20, gives "%20".
void append_percent_encoded(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

std::string percent_encode(std::string_view value, std::string_view extra) {
    std::string out;
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (in_set(c, extra)) {
            append_percent_encoded(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

// The URL parser drops every tab and newline of its input before it looks at it.
std::string without_tabs_and_newlines(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c != '\t' && c != '\n' && c != '\r') {
            out += c;
        }
    }
    return out;
}

std::string quoted(std::string_view value) {
    return "'" + std::string(value) + "'";
}

} // namespace

// Compares exactly, so the scheme must already be in lower case. matches_special_scheme lists the
// same six names, and the two lists have to agree.
bool is_special_scheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 6> special = {"ftp",   "file", "http",
                                                                "https", "ws",   "wss"};
    for (std::string_view s : special) {
        if (s == scheme) {
            return true;
        }
    }
    return false;
}

std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") {
        return "80";
    }
    if (scheme == "https" || scheme == "wss") {
        return "443";
    }
    if (scheme == "ftp") {
        return "21";
    }
    // Reached for "file", for other schemes and for protocol patterns that are not a single
    // literal scheme; no port is then dropped.
    return "";
}

Canonical canonicalize_protocol(std::string_view value) {
    // Empty text is passed through, as "://dummy.test" would not parse.
    if (value.empty()) {
        return std::string();
    }
    // Borrows the parser's own scheme rules by completing the text to a whole address and reading
    // the scheme back, so "HTTPS" comes out as "https".
    auto url = parse(std::string(value) + "://dummy.test");
    if (!url) {
        return std::unexpected(quoted(value) + " is not a valid scheme");
    }
    return std::string(url->scheme());
}

Canonical canonicalize_username(std::string_view value) {
    // Tabs and newlines are encoded here, not dropped as in the query and fragment: a tab becomes
    // "%09" and "a:b" becomes "a%3Ab".
    return percent_encode(value, userinfo_extra);
}

Canonical canonicalize_password(std::string_view value) {
    return percent_encode(value, userinfo_extra);
}

Canonical canonicalize_hostname(std::string_view value, bool special) {
    if (value.empty()) {
        return std::string();
    }
    // Read the text as the host-name setter would: it ends at the first path, query or fragment
    // delimiter, and a port delimiter makes it invalid.
    const std::string input = without_tabs_and_newlines(value);
    std::string buffer;
    // Lets the colons of a bracketed address through: "[::1]" passes, while "example.com:80" is
    // rejected at its colon.
    bool inside_brackets = false;
    for (char c : input) {
        if (c == ':' && !inside_brackets) {
            return std::unexpected(quoted(value) + " is not a valid host name: it holds a ':'");
        }
        // A backslash acts as a path delimiter only under special schemes. "example.com/a" is cut
        // to "example.com".
        if (c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
            break;
        }
        if (c == '[') {
            inside_brackets = true;
        } else if (c == ']') {
            inside_brackets = false;
        }
        buffer += c;
    }
    // Tested after the loop, because text that is not empty can still leave nothing, for example
    // "/a" or a lone tab.
    if (special && buffer.empty()) {
        return std::unexpected(quoted(value) + " is not a valid host name: it is empty");
    }
    // The second argument selects the opaque-host rules, so it is the reverse of special.
    auto host = parse_host(buffer, !special);
    if (!host) {
        return std::unexpected(quoted(value) + " is not a valid host name (" +
                               std::string(to_string(host.error())) + ")");
    }
    return std::move(*host);
}

// Checks characters only and does not parse the address, so a partial piece such as "[::" is
// accepted too. Letters are lowered to match the form of a parsed address: "[::AB]" becomes
// "[::ab]".
Canonical canonicalize_ipv6_hostname(std::string_view value) {
    std::string out;
    for (char c : value) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '[' && c != ']' && c != ':') {
            return std::unexpected(quoted(value) + " is not a valid IPv6 host name");
        }
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

Canonical canonicalize_port(std::string_view value, std::string_view scheme) {
    if (value.empty()) {
        return std::string();
    }
    // As the port setter reads it: the leading digits count and the rest is ignored.
    const std::string input = without_tabs_and_newlines(value);
    size_t digits = 0;
    unsigned long port = 0;
    while (digits < input.size() && input[digits] >= '0' && input[digits] <= '9') {
        port = port * 10 + static_cast<unsigned long>(input[digits] - '0');
        // Checked on every digit, so port never exceeds 65535 before the next multiplication and
        // cannot overflow however long the input is.
        if (port > 65535) {
            return std::unexpected(quoted(value) + " is not a valid port: it is above 65535");
        }
        ++digits;
    }
    // Text such as "abc" has no leading digit and is an error, whereas "8080abc" gives 8080.
    if (digits == 0) {
        return std::unexpected(quoted(value) + " is not a valid port");
    }
    std::string canonical = std::to_string(port);
    // Compares the number's own text, not the input, so leading zeros do not matter: "0443" under
    // "https" becomes 443 and then empty.
    if (canonical == default_port(scheme)) {
        return std::string();
    }
    return canonical;
}

Canonical canonicalize_pathname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    // The path is put through the parser of a whole address on a dummy host. Text that would end
    // the path there, or be trimmed from the end of the address, is encoded first, as the path
    // parser encodes it anyway.
    const bool leading_slash = value.front() == '/';
    std::string input = "https://dummy.invalid";
    if (!leading_slash) {
        // The '-' keeps a leading dot segment from being resolved: ".." becomes "/-..", which the
        // parser leaves alone, while "/.." would collapse to "/".
        input += "/-";
    }
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        const bool tab_or_newline = c == '\t' || c == '\n' || c == '\r';
        // "a b?" goes in as "a%20b%3F". Tabs and newlines are left as they are, for the parser to
        // drop.
        if ((c <= 0x20 && !tab_or_newline) || c == '?' || c == '#') {
            append_percent_encoded(input, c);
        } else {
            input += ch;
        }
    }
    auto url = parse(input);
    if (!url) {
        return std::unexpected(quoted(value) + " is not a valid path");
    }
    std::string result = url->pathname();
    // Removes the "/-" added above, so text without a leading slash comes back without one.
    if (!leading_slash) {
        result.erase(0, 2);
    }
    return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
    const std::string input = without_tabs_and_newlines(value);
    // With no delimiter find_first_of returns npos, and substr then takes the whole text; "a?b" is
    // cut to "a".
    const size_t end = input.find_first_of("?#");
    return percent_encode(std::string_view(input).substr(0, end), "");
}

Canonical canonicalize_search(std::string_view value, bool special) {
    // Tabs and newlines must go before encoding, or they would survive as "%09" and "%0A".
    return percent_encode(without_tabs_and_newlines(value),
                          special ? special_query_extra : query_extra);
}

Canonical canonicalize_hash(std::string_view value) {
    return percent_encode(without_tabs_and_newlines(value), fragment_extra);
}

} // namespace weburl::pattern
