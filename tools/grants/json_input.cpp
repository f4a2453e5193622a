/*
 * Loads JSON and picks typed fields out of it, returning problems as text in std::expected. The
 * field readers take a "where" string, normally the file's path, and put it in front of each
 * message, so callers can pass errors on unchanged. They look fields up with find(), which treats
 * a value that is not an object as having no such field.
 */
#include "json_input.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace grantgen {
namespace {

// Builds the common start of the field messages, such as: a.json: field "local"
std::string at(std::string_view where, std::string_view name) {
    return std::string(where) + ": field \"" + std::string(name) + "\"";
}

} // namespace

std::expected<nlohmann::json, std::string> read_json_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::unexpected(path + ": cannot be read");
    std::ostringstream text;
    // An empty file leaves the text empty, which is then reported as invalid JSON.
    text << in.rdbuf();
    // No exceptions: a syntax error comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text.str(), nullptr, false);
    if (value.is_discarded())
        return std::unexpected(path + ": not valid JSON");
    if (!value.is_object())
        return std::unexpected(path + ": the top level must be a JSON object");
    return value;
}

std::expected<void, std::string> only_fields(const nlohmann::json& object, std::string_view where,
                                             std::initializer_list<std::string_view> allowed) {
    if (!object.is_object())
        return std::unexpected(std::string(where) + ": must be a JSON object");
    for (const auto& item : object.items()) {
        // Names are compared exactly, including case, and the first unknown one ends the check.
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            return std::unexpected(at(where, item.key()) + " is not known");
    }
    return {};
}

std::expected<std::string, std::string> string_field(const nlohmann::json& object,
                                                     std::string_view where, const char* name) {
    auto it = object.find(name);
    if (it == object.end())
        return std::unexpected(at(where, name) + " is missing");
    if (!it->is_string())
        return std::unexpected(at(where, name) + " must be a string");
    return it->get<std::string>();
}

// Absence gives an empty optional, not an error. A field that is present with the value null is
// not absent: it reaches string_field and fails as not being a string.
std::expected<std::optional<std::string>, std::string>
optional_string_field(const nlohmann::json& object, std::string_view where, const char* name) {
    if (!object.contains(name))
        return std::optional<std::string>{};
    auto value = string_field(object, where, name);
    if (!value)
        return std::unexpected(value.error());
    return std::optional<std::string>(std::move(*value));
}

std::expected<bool, std::string> bool_field(const nlohmann::json& object, std::string_view where,
                                            const char* name) {
    auto it = object.find(name);
    if (it == object.end())
        return std::unexpected(at(where, name) + " is missing");
    // Nothing is converted: 0, 1 and "true" are refused.
    if (!it->is_boolean())
        return std::unexpected(at(where, name) + " must be true or false");
    return it->get<bool>();
}

// The required flag concerns presence alone: an empty list is accepted either way. A missing
// optional field also gives an empty list, so callers cannot tell the two apart.
std::expected<std::vector<std::string>, std::string> string_list_field(const nlohmann::json& object,
                                                                       std::string_view where,
                                                                       const char* name,
                                                                       bool required) {
    auto it = object.find(name);
    if (it == object.end()) {
        if (required)
            return std::unexpected(at(where, name) + " is missing");
        return std::vector<std::string>{};
    }
    if (!it->is_array())
        return std::unexpected(at(where, name) + " must be a list of strings");
    std::vector<std::string> out;
    for (const auto& item : *it) {
        // One element of another type fails the whole list, and no partial result is returned.
        if (!item.is_string())
            return std::unexpected(at(where, name) + " must be a list of strings");
        out.push_back(item.get<std::string>());
    }
    return out;
}

} // namespace grantgen
