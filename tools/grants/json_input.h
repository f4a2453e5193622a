// Typed, strict reading of the generator's JSON files: a missing, mistyped or unknown field is an
// error naming the file and the field, so a typo in config/ cannot silently drop a permission.
#pragma once

#include <expected>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grantgen {

std::expected<nlohmann::json, std::string> read_json_file(const std::string& path);

// `where` prefixes every message, e.g. "config/permissions/core.json: permissions[3]".
std::expected<void, std::string> only_fields(const nlohmann::json& object, std::string_view where,
                                             std::initializer_list<std::string_view> allowed);
std::expected<std::string, std::string> string_field(const nlohmann::json& object,
                                                     std::string_view where, const char* name);
std::expected<std::optional<std::string>, std::string>
optional_string_field(const nlohmann::json& object, std::string_view where, const char* name);
std::expected<bool, std::string> bool_field(const nlohmann::json& object, std::string_view where,
                                            const char* name);
// Absent counts as empty when `required` is false.
std::expected<std::vector<std::string>, std::string> string_list_field(const nlohmann::json& object,
                                                                       std::string_view where,
                                                                       const char* name,
                                                                       bool required);

} // namespace grantgen
