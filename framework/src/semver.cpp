#include "framework/semver.h"

#include <limits>

namespace framework {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Reads a version number at the front of `rest` and consumes it.
std::expected<std::uint64_t, std::string> read_number(std::string_view& rest, const char* which) {
    size_t length = 0;
    while (length < rest.size() && is_digit(rest[length])) {
        ++length;
    }
    if (length == 0) {
        return std::unexpected(std::string("missing ") + which + " version number");
    }
    if (length > 1 && rest[0] == '0') {
        return std::unexpected(std::string(which) + " version number has a leading zero");
    }
    std::uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto digit = static_cast<std::uint64_t>(rest[i] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::unexpected(std::string(which) + " version number is too large");
        }
        value = value * 10 + digit;
    }
    rest.remove_prefix(length);
    return value;
}

// Checks dot-separated identifiers; `numeric_no_leading_zero` applies the pre-release rule.
bool valid_identifiers(std::string_view text, bool numeric_no_leading_zero) {
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty()) {
            return false;
        }
        bool all_digits = true;
        for (const char c : part) {
            if (!is_identifier_char(c)) {
                return false;
            }
            all_digits = all_digits && is_digit(c);
        }
        if (numeric_no_leading_zero && all_digits && part.size() > 1 && part[0] == '0') {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(dot + 1);
    }
}

} // namespace

std::expected<SemVer, std::string> parse_semver(std::string_view text) {
    SemVer version;
    std::string_view rest = text;
    struct Field {
        std::uint64_t* value;
        const char* name;
    };
    const Field fields[] = {
        {&version.major, "major"}, {&version.minor, "minor"}, {&version.patch, "patch"}};
    for (const Field& field : fields) {
        if (field.value != &version.major) {
            if (rest.empty() || rest[0] != '.') {
                return std::unexpected(std::string("expected \".\" before the ") + field.name +
                                       " version number");
            }
            rest.remove_prefix(1);
        }
        const auto number = read_number(rest, field.name);
        if (!number) {
            return std::unexpected(number.error());
        }
        *field.value = *number;
    }
    if (!rest.empty() && rest[0] == '-') {
        const std::string_view pre = rest.substr(1, rest.find('+') - 1);
        if (!valid_identifiers(pre, true)) {
            return std::unexpected("invalid pre-release");
        }
        version.pre_release = pre;
        rest.remove_prefix(1 + pre.size());
    }
    if (!rest.empty() && rest[0] == '+') {
        const std::string_view build = rest.substr(1);
        if (!valid_identifiers(build, false)) {
            return std::unexpected("invalid build metadata");
        }
        version.build_metadata = build;
        rest = {};
    }
    if (!rest.empty()) {
        return std::unexpected("unexpected character after the version");
    }
    return version;
}

std::string to_string(const SemVer& version) {
    std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                       std::to_string(version.patch);
    if (!version.pre_release.empty()) {
        text += "-" + version.pre_release;
    }
    if (!version.build_metadata.empty()) {
        text += "+" + version.build_metadata;
    }
    return text;
}

} // namespace framework
