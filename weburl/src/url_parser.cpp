// The basic URL parser: one pass of the standard's state machine over the UTF-8 bytes.
//
// Only ASCII characters steer the state machine, and every byte of a multi-byte sequence is at
// least 0x80 and lands in every percent-encode set, so working on bytes gives the same result as
// working on code points once the input is known to be well-formed UTF-8.

#include <cstddef>
#include <utility>

#include "host_parse.h"
#include "percent_encode.h"
#include "url_chars.h"
#include "utf8.h"
#include "weburl/url.h"

namespace weburl::detail {
namespace {

// Lies outside 0 to 255, so the end of the input cannot be confused with a NUL byte in it.
constexpr int kEof = -1;

// There is no failure state: an error returns from the parser at once. Which states are reachable
// depends on the scheme kind and on the base, as decided in scheme and no_scheme.
enum class State : unsigned char {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// Accepts the "|" spelling too; the path state rewrites it to ":" when the letter becomes the
// first segment of a file path.
bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// Takes the unread rest of the input, so the letter must end there or at a delimiter: "C:/x"
// qualifies, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_ascii_alpha(s[0]) || (s[1] != ':' && s[1] != '|')) {
        return false;
    }
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// Sees segments that are already percent-encoded. The path set leaves "%" alone, so a typed "%2e"
// arrives here unchanged.
bool is_single_dot(std::string_view s) {
    return s == "." || ascii_iequals(s, "%2e");
}

// The sizes follow from one dot taking one or three characters: 1+1, 1+3 and 3+3.
bool is_double_dot(std::string_view s) {
    switch (s.size()) {
    case 2:
        return s == "..";
    case 4:
        return ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.");
    case 6:
        return ascii_iequals(s, "%2e%2e");
    default:
        return false;
    }
}

// The path is kept serialised, each segment as "/" + segment, so a segment is never empty of its
// leading slash and the first segment is the text up to the second slash.
std::string_view first_segment(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    // The search starts at 1 to pass the leading slash: in "/C:/x" the next slash is at 3, which
    // gives "C:".
    const size_t next = path.find('/', 1);
    return path.substr(1, next == std::string_view::npos ? std::string_view::npos : next - 1);
}

// The "|" form is left out because stored file paths carry the drive letter with ":".
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
// trimmed as if they were controls.
bool is_c0_or_space(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool is_tab_or_newline(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// Holds no data of its own: the state of a parse lives in the locals of run, and shorten_path
// edits the Url it is given.
class UrlParser {
public:
    static std::expected<Url, ParseError> run(std::string_view input, const Url* base);

private:
    // Drops the last segment: "/a/b" becomes "/a", "/a" becomes empty, and an empty path stays
    // empty. A file path that is just a drive letter, such as "/C:", is kept, so ".." cannot climb
    // above the drive.
    static void shorten_path(Url& url, SchemeKind kind) {
        if (kind == SchemeKind::file && url.path_.size() == 3 &&
            is_normalized_windows_drive_letter(first_segment(url.path_))) {
            return;
        }
        const size_t slash = url.path_.rfind('/');
        if (slash != std::string::npos) {
            url.path_.resize(slash);
        }
    }
};

// Parses `raw`, against `base` when it is not null. Positions are signed and may step back: a
// state that does --p hands the current byte to the next state, because the loop's ++p returns to
// it.
std::expected<Url, ParseError> UrlParser::run(std::string_view raw, const Url* base) {
    // Must come first, since the byte-wise states and the host parser rely on well-formed UTF-8.
    if (!is_valid_utf8(raw)) {
        return std::unexpected(ParseError::invalid_utf8);
    }
    size_t begin = 0;
    size_t end = raw.size();
    while (begin < end && is_c0_or_space(raw[begin])) {
        ++begin;
    }
    while (end > begin && is_c0_or_space(raw[end - 1])) {
        --end;
    }
    std::string_view in = raw.substr(begin, end - begin);
    std::string cleaned;
    // The text is copied only if a tab or newline is found. `in` then views `cleaned`, which is
    // declared outside the loop so that it lives as long as the parse.
    for (char ch : in) {
        if (is_tab_or_newline(ch)) {
            cleaned.reserve(in.size());
            for (char c2 : in) {
                if (!is_tab_or_newline(c2)) {
                    cleaned.push_back(c2);
                }
            }
            in = cleaned;
            // The range loop still holds iterators into the old view, so it must stop as soon as
            // `in` is reassigned.
            break;
        }
    }

    const auto fail = [] { return std::unexpected(ParseError::invalid_url); };
    const auto fail_host = [] { return std::unexpected(ParseError::invalid_host); };

    Url url;
    SchemeKind kind = SchemeKind::not_special;
    State state = State::scheme_start;
    // Collects the scheme, user info, host, port or path segment being read. A state that finishes
    // with it clears it, except where file_host hands a drive letter on to path.
    std::string buffer;
    bool at_sign_seen = false;
    bool inside_brackets = false;
    bool password_token_seen = false;

    // Signed, because p drops to -1 when the first byte is to be read again.
    const auto n = static_cast<ptrdiff_t>(in.size());
    const auto char_at = [&](ptrdiff_t i) -> int {
        return i >= 0 && i < n ? static_cast<unsigned char>(in[static_cast<size_t>(i)]) : kEof;
    };
    const auto rest_from = [&](ptrdiff_t i) -> std::string_view {
        return i < n ? in.substr(static_cast<size_t>(i)) : std::string_view{};
    };
    // The states below take a run of ordinary bytes at once instead of one byte per turn of the
    // loop; `run_end` finds where the run stops, and the loop's ++p then lands on that byte.
    const auto run_end = [&](ptrdiff_t from, auto stops) {
        // Callers start on a byte that is not a stop, or just past one they have taken, so setting
        // p to q - 1 still advances the loop.
        ptrdiff_t q = from;
        while (q < n && !stops(in[static_cast<size_t>(q)])) {
            ++q;
        }
        return q;
    };
    const auto run = [&](ptrdiff_t from, ptrdiff_t to) {
        return in.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    };

    // Has no end condition here, because the states must also see kEof once to finish their part.
    // The exit test stands after the switch.
    for (ptrdiff_t p = 0;; ++p) {
        const int c = char_at(p);
        // Reflects the kind at the start of the turn; a state that changes kind must test kind
        // itself for the rest of that turn.
        const bool special = kind != SchemeKind::not_special;
        switch (state) {
        case State::scheme_start:
            if (is_ascii_alpha(c)) {
                buffer.push_back(ascii_lower(static_cast<char>(c)));
                state = State::scheme;
            } else {
                // Also taken for empty input, which can still resolve against a base.
                state = State::no_scheme;
                --p;
            }
            break;

        case State::scheme:
            if (is_ascii_alnum(c) || c == '+' || c == '-' || c == '.') {
                buffer.push_back(ascii_lower(static_cast<char>(c)));
            } else if (c == ':') {
                url.scheme_ = std::move(buffer);
                buffer.clear();
                kind = scheme_kind(url.scheme_);
                // Tested ahead of the other special schemes, because file has its own states for
                // slashes, hosts and drive letters.
                if (kind == SchemeKind::file) {
                    state = State::file;
                } else if (kind != SchemeKind::not_special && base != nullptr &&
                           base->scheme_ == url.scheme_) {
                    // With an equal special scheme in the base, "https:foo" is read as a relative
                    // reference; without one, "foo" becomes the host.
                    state = State::special_relative_or_authority;
                } else if (kind != SchemeKind::not_special) {
                    state = State::special_authority_slashes;
                } else if (char_at(p + 1) == '/') {
                    state = State::path_or_authority;
                    ++p;
                } else {
                    url.opaque_path_ = true;
                    state = State::opaque_path;
                }
            } else {
                buffer.clear();
                state = State::no_scheme;
                // What looked like a scheme was not one, as in "foo/bar", so reading starts over:
                // ++p brings this to 0.
                p = -1;
            }
            break;

        case State::no_scheme:
            // A base with an opaque path has no segments to resolve against, so a bare fragment is
            // the one relative form it accepts.
            if (base == nullptr || (base->opaque_path_ && c != '#')) {
                return fail();
            }
            if (base->opaque_path_) {
                url.scheme_ = base->scheme_;
                kind = scheme_kind(url.scheme_);
                url.path_ = base->path_;
                url.opaque_path_ = true;
                url.query_ = base->query_;
                url.fragment_.emplace();
                state = State::fragment;
            } else if (base->scheme_ != "file") {
                state = State::relative;
                --p;
            } else {
                state = State::file;
                --p;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && char_at(p + 1) == '/') {
                state = State::special_authority_ignore_slashes;
                ++p;
            } else {
                state = State::relative;
                --p;
            }
            break;

        case State::path_or_authority:
            if (c == '/') {
                state = State::authority;
            } else {
                // The single slash is already consumed. The path state writes a "/" before each
                // segment it stores, so "foo:/a" still gives "/a".
                state = State::path;
                --p;
            }
            break;

        case State::relative:
            url.scheme_ = base->scheme_;
            kind = scheme_kind(url.scheme_);
            // Tests kind instead of special, which was computed before the scheme was taken from
            // the base.
            if (c == '/' || (kind != SchemeKind::not_special && c == '\\')) {
                state = State::relative_slash;
            } else {
                // Start from the base and let the next character decide what is replaced. Empty
                // input keeps path and query, "?" replaces the query and "#" keeps it. The
                // fragment of the base is not copied.
                url.username_ = base->username_;
                url.password_ = base->password_;
                url.host_ = base->host_;
                url.port_ = base->port_;
                url.path_ = base->path_;
                url.query_ = base->query_;
                if (c == '?') {
                    url.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment_.emplace();
                    state = State::fragment;
                } else if (c != kEof) {
                    // The reference has a path of its own, so the old query goes and the last
                    // segment gives way: "c" against "/a/b" leaves "/a", then yields "/a/c".
                    url.query_.reset();
                    shorten_path(url, kind);
                    state = State::path;
                    --p;
                }
            }
            break;

        case State::relative_slash:
            if (special && (c == '/' || c == '\\')) {
                state = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state = State::authority;
            } else {
                // One slash keeps the authority of the base but starts with an empty path and no
                // query.
                url.username_ = base->username_;
                url.password_ = base->password_;
                url.host_ = base->host_;
                url.port_ = base->port_;
                state = State::path;
                --p;
            }
            break;

        case State::special_authority_slashes:
            // Both outcomes lead to the same state, so missing slashes are tolerated:
            // "https:example.com" still has a host.
            state = State::special_authority_ignore_slashes;
            if (c == '/' && char_at(p + 1) == '/') {
                ++p;
            } else {
                --p;
            }
            break;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state = State::authority;
                --p;
            }
            break;

        case State::authority:
            if (c == '@') {
                if (at_sign_seen) {
                    // An earlier "@" turned out to be part of the user info, so it is put back in
                    // encoded form. "a@b@h" gives the user name "a%40b". The userinfo set does not
                    // contain "%", so the escape is not encoded again.
                    buffer.insert(0, "%40");
                }
                at_sign_seen = true;
                {
                    // The first ":" of the whole user info splits user name from password.
                    std::string_view info = buffer;
                    // Once the colon has been seen, the whole buffer belongs to the password.
                    // "u:p:q@h" gives the user name "u" and the password "p%3Aq".
                    if (!password_token_seen) {
                        const size_t colon = info.find(':');
                        percent_encode_append(url.username_, info.substr(0, colon),
                                              EncodeSet::userinfo);
                        info = colon == std::string_view::npos ? std::string_view{}
                                                               : info.substr(colon + 1);
                        password_token_seen = colon != std::string_view::npos;
                    }
                    percent_encode_append(url.password_, info, EncodeSet::userinfo);
                }
                buffer.clear();
            } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                // An "@" with nothing after it means credentials without a host.
                if (at_sign_seen && buffer.empty()) {
                    return fail();
                }
                p -= static_cast<ptrdiff_t>(buffer.size()) + 1;
                buffer.clear();
                state = State::host;
            } else {
                const ptrdiff_t q = run_end(p, [special](char ch) {
                    return ch == '@' || ch == '/' || ch == '?' || ch == '#' ||
                           (special && ch == '\\');
                });
                buffer.append(run(p, q));
                p = q - 1;
            }
            break;

        case State::host:
            // Inside brackets a colon belongs to an IPv6 address and does not start the port.
            if (c == ':' && !inside_brackets) {
                if (buffer.empty()) {
                    return fail();
                }
                auto host = parse_host_serialized(buffer, !special);
                if (!host) {
                    return fail_host();
                }
                url.host_ = std::move(*host);
                buffer.clear();
                state = State::port;
            } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                // The delimiter is left for path_start, which needs to know which one it was.
                --p;
                if (special && buffer.empty()) {
                    return fail();
                }
                auto host = parse_host_serialized(buffer, !special);
                if (!host) {
                    return fail_host();
                }
                url.host_ = std::move(*host);
                buffer.clear();
                state = State::path_start;
            } else {
                if (c == '[') {
                    inside_brackets = true;
                } else if (c == ']') {
                    inside_brackets = false;
                }
                // The current byte goes in by itself because it may be a bracket or colon, at
                // which run_end would stop without moving.
                buffer.push_back(static_cast<char>(c));
                const ptrdiff_t q = run_end(p + 1, [special](char ch) {
                    return ch == ':' || ch == '[' || ch == ']' || ch == '/' || ch == '?' ||
                           ch == '#' || (special && ch == '\\');
                });
                buffer.append(run(p + 1, q));
                p = q - 1;
            }
            break;

        case State::port:
            if (is_ascii_digit(c)) {
                buffer.push_back(static_cast<char>(c));
            } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                if (!buffer.empty()) {
                    uint32_t value = 0;
                    for (char digit : buffer) {
                        value = value * 10 + static_cast<uint32_t>(digit - '0');
                        // Checking after each digit keeps value at 655359 or less before the
                        // return, so a long digit string cannot overflow it.
                        if (value > 65535) {
                            return fail();
                        }
                    }
                    const auto port = static_cast<uint16_t>(value);
                    if (default_port(kind) == port) {
                        url.port_.reset();
                    } else {
                        url.port_ = port;
                    }
                    buffer.clear();
                }
                state = State::path_start;
                --p;
            } else {
                return fail();
            }
            break;

        case State::file:
            // Set again because no_scheme also leads here, with no scheme stored yet.
            url.scheme_ = "file";
            kind = SchemeKind::file;
            // A file URL has a host even when none is written: an empty one, as opposed to an
            // absent one.
            url.host_.emplace();
            if (c == '/' || c == '\\') {
                state = State::file_slash;
            } else if (base != nullptr && base->scheme_ == "file") {
                url.host_ = base->host_;
                url.path_ = base->path_;
                url.query_ = base->query_;
                if (c == '?') {
                    url.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment_.emplace();
                    state = State::fragment;
                } else if (c != kEof) {
                    url.query_.reset();
                    // A reference with its own drive letter discards the base path: "D:/x" against
                    // "/C:/a" gives "/D:/x". Any other path just replaces the last segment.
                    if (!starts_with_windows_drive_letter(rest_from(p))) {
                        shorten_path(url, kind);
                    } else {
                        url.path_.clear();
                    }
                    state = State::path;
                    --p;
                }
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state = State::file_host;
            } else {
                if (base != nullptr && base->scheme_ == "file") {
                    url.host_ = base->host_;
                    const std::string_view first = first_segment(base->path_);
                    // A rooted path stays on the drive of the base: "/x" against "/C:/a" gives
                    // "/C:/x", unless the reference names a drive itself.
                    if (!starts_with_windows_drive_letter(rest_from(p)) &&
                        is_normalized_windows_drive_letter(first)) {
                        url.path_.push_back('/');
                        url.path_.append(first);
                    }
                }
                state = State::path;
                --p;
            }
            break;

        case State::file_host:
            if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                // Leaves the delimiter to the next state, which in the drive letter case uses it
                // to end the segment held in the buffer.
                --p;
                if (is_windows_drive_letter(buffer)) {
                    // The drive letter stays in the buffer and becomes the first path segment.
                    state = State::path;
                } else if (buffer.empty()) {
                    url.host_.emplace();
                    state = State::path_start;
                } else {
                    auto host = parse_host_serialized(buffer, false);
                    if (!host) {
                        return fail_host();
                    }
                    if (*host == "localhost") {
                        host->clear();
                    }
                    url.host_ = std::move(*host);
                    buffer.clear();
                    state = State::path_start;
                }
            } else {
                buffer.push_back(static_cast<char>(c));
            }
            break;

        case State::path_start:
            if (special) {
                state = State::path;
                if (c != '/' && c != '\\') {
                    --p;
                }
            } else if (c == '?') {
                url.query_.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment_.emplace();
                state = State::fragment;
            } else if (c != kEof) {
                state = State::path;
                if (c != '/') {
                    --p;
                }
            }
            break;

        case State::path: {
            const bool slash = c == '/' || (special && c == '\\');
            if (c == kEof || slash || c == '?' || c == '#') {
                // When no slash follows the dots, the path must end in an empty segment: "/a/b/.."
                // is shortened to "/a" and becomes "/a/". When one follows, the next segment
                // brings its own slash.
                if (is_double_dot(buffer)) {
                    shorten_path(url, kind);
                    if (!slash) {
                        url.path_.push_back('/');
                    }
                } else if (is_single_dot(buffer)) {
                    if (!slash) {
                        url.path_.push_back('/');
                    }
                } else {
                    // Applies to the first segment alone, so "C|" is stored as "C:" and
                    // shorten_path can recognise it later.
                    if (kind == SchemeKind::file && url.path_.empty() &&
                        is_windows_drive_letter(buffer)) {
                        buffer[1] = ':';
                    }
                    // An empty buffer is stored as well, which keeps doubled slashes: "a//b" gives
                    // "/a//b".
                    url.path_.push_back('/');
                    url.path_.append(buffer);
                }
                buffer.clear();
                if (c == '?') {
                    url.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment_.emplace();
                    state = State::fragment;
                }
            } else {
                const ptrdiff_t q = run_end(p, [special](char ch) {
                    return ch == '/' || ch == '?' || ch == '#' || (special && ch == '\\');
                });
                // Encoding happens on the way into the buffer, so the finished segment is appended
                // to the path as it is.
                percent_encode_append(buffer, run(p, q), EncodeSet::path);
                p = q - 1;
            }
            break;
        }

        case State::opaque_path:
            if (c == '?') {
                url.query_.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment_.emplace();
                state = State::fragment;
            } else if (c == ' ') {
                // A space right before the query or fragment would be lost to trimming when the
                // serialisation is parsed again, so it is written encoded.
                const int next = char_at(p + 1);
                if (next == '?' || next == '#') {
                    url.path_.append("%20");
                } else {
                    url.path_.push_back(' ');
                }
            } else if (c != kEof) {
                // Stops at spaces too, because each one needs the look-ahead above.
                const ptrdiff_t q =
                    run_end(p, [](char ch) { return ch == '?' || ch == '#' || ch == ' '; });
                percent_encode_append(url.path_, run(p, q), EncodeSet::c0_control);
                p = q - 1;
            }
            break;

        case State::query:
            if (c == '#') {
                url.fragment_.emplace();
                state = State::fragment;
            } else if (c != kEof) {
                const ptrdiff_t q = run_end(p, [](char ch) { return ch == '#'; });
                // Special schemes also have "'" encoded. A further "?" is ordinary text in a
                // query.
                percent_encode_append(*url.query_, run(p, q),
                                      special ? EncodeSet::special_query : EncodeSet::query);
                p = q - 1;
            }
            break;

        case State::fragment:
            if (c != kEof) {
                // Nothing ends a fragment, so the rest of the input goes in at once, including any
                // further "#".
                percent_encode_append(*url.fragment_, run(p, n), EncodeSet::fragment);
                p = n - 1;
            }
            break;
        }
        // Tested after the switch: a state that did --p at the end of the input has p at n - 1, so
        // the next state still gets its turn with kEof.
        if (p >= n) {
            break;
        }
    }
    return url;
}

} // namespace weburl::detail

namespace weburl {

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
    return detail::UrlParser::run(input, base);
}

// The base must parse by itself, and its error is returned even when `input` is absolute and would
// not need it.
std::expected<Url, ParseError> parse(std::string_view input, std::string_view base) {
    auto base_url = detail::UrlParser::run(base, nullptr);
    if (!base_url) {
        return std::unexpected(base_url.error());
    }
    return detail::UrlParser::run(input, &*base_url);
}

} // namespace weburl
