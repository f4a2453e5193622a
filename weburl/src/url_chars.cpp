/*
 * Compares text without regard to ASCII case and classifies schemes, giving the parser the special
 * kinds and their default ports.
 */
#include "url_chars.h"

namespace weburl::detail {

// Bytes outside A to Z must match exactly, so non-ASCII letters are not case-folded.
bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The match is case-sensitive: "HTTP" comes out as not_special. The URL parser lower-cases a
// scheme before asking.
SchemeKind scheme_kind(std::string_view scheme) {
    switch (scheme.size()) {
    case 2:
        return scheme == "ws" ? SchemeKind::ws : SchemeKind::not_special;
    case 3:
        if (scheme == "wss") {
            return SchemeKind::wss;
        }
        return scheme == "ftp" ? SchemeKind::ftp : SchemeKind::not_special;
    case 4:
        if (scheme == "http") {
            return SchemeKind::http;
        }
        return scheme == "file" ? SchemeKind::file : SchemeKind::not_special;
    case 5:
        return scheme == "https" ? SchemeKind::https : SchemeKind::not_special;
    default:
        return SchemeKind::not_special;
    }
}

// A file URL is special but has no default port, so it shares the empty result with non-special
// schemes.
std::optional<uint16_t> default_port(SchemeKind kind) {
    switch (kind) {
    case SchemeKind::http:
    case SchemeKind::ws:
        return 80;
    case SchemeKind::https:
    case SchemeKind::wss:
        return 443;
    case SchemeKind::ftp:
        return 21;
    case SchemeKind::file:
    case SchemeKind::not_special:
        break;
    }
    return std::nullopt;
}

} // namespace weburl::detail
