/*
 * Checks a capability's JSON field by field and fills a Capability, stopping at the first problem
 * with a message that starts with the path. Unknown field names are refused before any value is
 * read, so a misspelt optional field cannot pass unnoticed.
 */
#include "capability_reader.h"

#include "json_input.h"

namespace grantgen {

std::expected<Capability, std::string> read_capability(const std::string& path,
                                                       const Settings& settings) {
    auto json = read_json_file(path);
    if (!json)
        return std::unexpected(json.error());
    const nlohmann::json& j = *json;
    if (auto ok = only_fields(
            j, path,
            {"identifier", "description", "windows", "webviews", "local", "remote", "permissions"});
        !ok)
        return std::unexpected(ok.error());

    Capability c;
    c.source = path;
    auto identifier = string_field(j, path, "identifier");
    if (!identifier)
        return std::unexpected(identifier.error());
    c.identifier = std::move(*identifier);
    // The description is checked for its type and then dropped.
    if (auto d = optional_string_field(j, path, "description"); !d)
        return std::unexpected(d.error());

    auto windows = string_list_field(j, path, "windows", true);
    if (!windows)
        return std::unexpected(windows.error());
    c.windows = std::move(*windows);
    auto webviews = string_list_field(j, path, "webviews", false);
    if (!webviews)
        return std::unexpected(webviews.error());
    c.webviews = std::move(*webviews);
    // "windows" must be present but may be an empty list, as long as "webviews" then names
    // something.
    if (c.windows.empty() && c.webviews.empty())
        return std::unexpected(path + ": the capability names no window or web-view pattern");

    auto local = bool_field(j, path, "local");
    if (!local)
        return std::unexpected(local.error());
    c.local = *local;
    auto remote = string_list_field(j, path, "remote", false);
    if (!remote)
        return std::unexpected(remote.error());
    // Substitution happens before storing, so c.remote holds finished text; one pattern that
    // cannot be substituted fails the whole file.
    for (const std::string& pattern : *remote) {
        auto text = substitute(pattern, settings);
        if (!text)
            return std::unexpected(path + ": remote " + text.error());
        c.remote.push_back(std::move(*text));
    }

    auto permissions = string_list_field(j, path, "permissions", true);
    if (!permissions)
        return std::unexpected(permissions.error());
    c.permissions = std::move(*permissions);
    return c;
}

} // namespace grantgen
