#include "settings.h"

namespace grantgen {
namespace {

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_host_name(std::string_view v) {
    if (v.empty() || v.front() == '.' || v.back() == '.' || v.front() == '-')
        return false;
    for (char c : v) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return v.find("..") == std::string_view::npos;
}

} // namespace

std::expected<void, std::string> add_setting(Settings& settings, std::string_view assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return std::unexpected("setting \"" + std::string(assignment) + "\" is not NAME=value");
    std::string name(assignment.substr(0, eq));
    std::string value(assignment.substr(eq + 1));
    for (char c : name) {
        if (!is_name_char(c))
            return std::unexpected("setting name \"" + name + "\" is not upper case, digits and _");
    }
    if (!is_host_name(value))
        return std::unexpected("setting " + name + ": \"" + value + "\" is not a host name");
    if (!settings.emplace(name, value).second)
        return std::unexpected("setting " + name + " is given twice");
    return {};
}

std::expected<std::string, std::string> substitute(std::string_view text,
                                                   const Settings& settings) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto start = text.find("${", pos);
        if (start == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, start - pos);
        auto end = text.find('}', start + 2);
        if (end == std::string_view::npos)
            return std::unexpected("\"" + std::string(text) + "\": unterminated ${ placeholder");
        std::string name(text.substr(start + 2, end - start - 2));
        auto it = settings.find(name);
        if (it == settings.end())
            return std::unexpected("\"" + std::string(text) + "\": no setting " + name +
                                   " was given");
        out += it->second;
        pos = end + 1;
    }
    return out;
}

} // namespace grantgen
