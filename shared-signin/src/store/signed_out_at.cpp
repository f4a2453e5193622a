/*
 * Keeps one decimal integer in a small file inside a directory that must first pass check_own_dir.
 * Reading turns a failed step into 0: the bytes are loaded, checked as UTF-8, trimmed and then
 * parsed strictly. Writing starts with a read, because the new value builds on the stored one, and
 * then replaces the file's content. Nothing is cached in memory, so each call goes back to the
 * disk.
 */
#include "signin/store/signed_out_at.h"

#include "signin/store/clock.h"
#include "signin/store/own_dir.h"
#include "signin/store/unique_fd.h"
#include "signin/url/unicode_trim.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

namespace kelvo::signin {

namespace {

constexpr const char* marker_name = "signed-out-at";
// Far more than any marker; it keeps a reader from reading for ever should the name ever lead to
// an endless file (a link to a device, say).
constexpr size_t marker_read_limit = 1 << 20;

std::optional<std::string> read_small_file(const std::filesystem::path& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return std::nullopt;
    }
    std::string content;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(fd.get(), buffer, sizeof buffer);
        // A signal can interrupt the read before any byte arrives; that is not a failure, so the
        // read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<size_t>(got));
        // Checked after the append, so the content can pass the limit by at most one buffer before
        // the file is given up.
        if (content.size() > marker_read_limit) {
            return std::nullopt;
        }
    }
}

// An optional single sign, one or more ASCII digits, nothing else, within the signed 64-bit range.
std::optional<std::int64_t> parse_marker(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches empty text, a lone "+" and a second sign as in "+-5", since only the first sign was
    // removed above.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Parse the magnitude unsigned, so the most negative value is reachable.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits alone can still be too large: 18446744073709551616 does not fit 64 unsigned bits and
    // ends here.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        return magnitude <= max ? std::optional(static_cast<std::int64_t>(magnitude))
                                : std::nullopt;
    }
    if (magnitude > max + 1) {
        return std::nullopt;
    }
    // A magnitude of 9223372036854775808 has no positive signed counterpart to negate, so the
    // minimum is returned directly.
    return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                : -static_cast<std::int64_t>(magnitude);
}

// write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

} // namespace

std::int64_t read_signed_out_at(const std::filesystem::path& dir) {
    if (!check_own_dir(dir)) {
        return 0;
    }
    const auto content = read_small_file(dir / marker_name);
    if (!content || !g_utf8_validate_len(content->data(), content->size(), nullptr)) {
        return 0;
    }
    return parse_marker(trim_unicode_space(*content)).value_or(0);
}

std::expected<std::int64_t, std::string> write_signed_out_at(const std::filesystem::path& dir) {
    // The outcome of the creation is not looked at; the check that follows decides whether to go
    // on.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    if (auto own = check_own_dir(dir); !own) {
        return std::unexpected(own.error());
    }
    const std::int64_t old = read_signed_out_at(dir);
    // The old value plus one, without overflowing at the top of the range.
    const std::int64_t next = old == std::numeric_limits<std::int64_t>::max() ? old : old + 1;
    // With 5000 stored and a clock at 4000 the result is 5001; with a clock at 9000 it is 9000.
    const std::int64_t value = std::max(now_ms(), next);

    const auto path = dir / marker_name;
    int raw = -1;
    do {
        raw = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (raw < 0 && errno == EINTR);
    const UniqueFd fd(raw);
    if (!fd) {
        return std::unexpected(path.string() + ": " + std::strerror(errno));
    }
    // The reader trims the closing newline as white space before it parses.
    if (!write_all(fd.get(), std::to_string(value) + "\n")) {
        return std::unexpected(path.string() + ": " + std::strerror(errno));
    }
    return value;
}

} // namespace kelvo::signin
