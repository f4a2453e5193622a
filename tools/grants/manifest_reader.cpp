#include "manifest_reader.h"

#include <map>

#include "json_input.h"

namespace grantgen {
namespace {

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

bool is_command_name(const std::string& name) {
    if (name.empty())
        return false;
    for (char c : name) {
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string describe(const Manifest& m) {
    return "manifest " + in_quotes(m.key) + " (" + m.source + ")";
}

// The default set is written without an identifier of its own; other sets carry theirs.
std::expected<PermissionSet, std::string>
read_set(const nlohmann::json& j, const std::string& where, std::string identifier, bool named) {
    auto ok = named ? only_fields(j, where, {"identifier", "description", "members"})
                    : only_fields(j, where, {"description", "members"});
    if (!ok)
        return std::unexpected(ok.error());
    PermissionSet set;
    set.identifier = std::move(identifier);
    auto description = string_field(j, where, "description");
    if (!description)
        return std::unexpected(description.error());
    set.description = std::move(*description);
    auto members = string_list_field(j, where, "members", true);
    if (!members)
        return std::unexpected(members.error());
    set.members = std::move(*members);
    return set;
}

std::expected<Permission, std::string> read_permission(const nlohmann::json& j,
                                                       const std::string& where) {
    if (auto ok = only_fields(j, where, {"identifier", "description", "allow", "deny"}); !ok)
        return std::unexpected(ok.error());
    Permission p;
    auto identifier = string_field(j, where, "identifier");
    if (!identifier)
        return std::unexpected(identifier.error());
    p.identifier = std::move(*identifier);
    auto description = optional_string_field(j, where, "description");
    if (!description)
        return std::unexpected(description.error());
    p.description = std::move(*description);
    auto allow = string_list_field(j, where, "allow", true);
    if (!allow)
        return std::unexpected(allow.error());
    p.allow = std::move(*allow);
    auto deny = string_list_field(j, where, "deny", true);
    if (!deny)
        return std::unexpected(deny.error());
    p.deny = std::move(*deny);
    for (const auto* list : {&p.allow, &p.deny}) {
        for (const std::string& command : *list) {
            if (!is_command_name(command))
                return std::unexpected(where + ": " + in_quotes(command) +
                                       " is not a command name (letters, digits and \"_\")");
        }
    }
    return p;
}

// A command allowed by two permissions (or denied by two) would make the manifest ambiguous
// about which permission governs it.
std::expected<void, std::string> check_commands_once(const Manifest& m) {
    std::map<std::string, std::string> allowed_by;
    std::map<std::string, std::string> denied_by;
    for (const auto& [id, p] : m.permissions) {
        for (auto [list, seen] :
             {std::pair{&p.allow, &allowed_by}, std::pair{&p.deny, &denied_by}}) {
            for (const std::string& command : *list) {
                auto [it, fresh] = seen->emplace(command, id);
                if (!fresh)
                    return std::unexpected(describe(m) + " names command " + in_quotes(command) +
                                           " twice: in " + in_quotes(it->second) + " and in " +
                                           in_quotes(id));
            }
        }
    }
    return {};
}

std::expected<Manifest, std::string> read_manifest(const std::string& path) {
    auto json = read_json_file(path);
    if (!json)
        return std::unexpected(json.error());
    const nlohmann::json& j = *json;
    if (auto ok = only_fields(j, path, {"manifest", "default", "sets", "permissions"}); !ok)
        return std::unexpected(ok.error());
    Manifest m;
    m.source = path;
    auto key = string_field(j, path, "manifest");
    if (!key)
        return std::unexpected(key.error());
    if (key->empty())
        return std::unexpected(path + ": the manifest key is empty");
    m.key = std::move(*key);

    if (j.contains("default")) {
        auto set = read_set(j["default"], path + ": default", "default", false);
        if (!set)
            return std::unexpected(set.error());
        m.default_set = std::move(*set);
    }

    if (j.contains("sets")) {
        if (!j["sets"].is_array())
            return std::unexpected(path + ": field \"sets\" must be a list");
        std::size_t i = 0;
        for (const auto& item : j["sets"]) {
            std::string where = path + ": sets[" + std::to_string(i++) + "]";
            auto identifier = string_field(item, where, "identifier");
            if (!identifier)
                return std::unexpected(identifier.error());
            if (*identifier == "default")
                return std::unexpected(where + ": the default set is written under \"default\"");
            auto set = read_set(item, where, *identifier, true);
            if (!set)
                return std::unexpected(set.error());
            if (!m.sets.emplace(set->identifier, std::move(*set)).second)
                return std::unexpected(describe(m) + " defines set " + in_quotes(*identifier) +
                                       " twice");
        }
    }

    auto it = j.find("permissions");
    if (it == j.end() || !it->is_array())
        return std::unexpected(path + ": field \"permissions\" must be a list");
    std::size_t i = 0;
    for (const auto& item : *it) {
        std::string where = path + ": permissions[" + std::to_string(i++) + "]";
        auto p = read_permission(item, where);
        if (!p)
            return std::unexpected(p.error());
        if (m.sets.contains(p->identifier) || p->identifier == "default")
            return std::unexpected(describe(m) + ": " + in_quotes(p->identifier) +
                                   " names both a permission and a set");
        std::string id = p->identifier;
        if (!m.permissions.emplace(id, std::move(*p)).second)
            return std::unexpected(describe(m) + " defines permission " + in_quotes(id) + " twice");
    }
    if (auto ok = check_commands_once(m); !ok)
        return std::unexpected(ok.error());
    return m;
}

} // namespace

std::expected<ManifestMap, std::string> read_manifests(const std::vector<std::string>& paths) {
    ManifestMap manifests;
    for (const std::string& path : paths) {
        auto m = read_manifest(path);
        if (!m)
            return std::unexpected(m.error());
        auto found = manifests.find(m->key);
        if (found != manifests.end())
            return std::unexpected("manifest " + in_quotes(m->key) + " is defined twice: in " +
                                   found->second.source + " and in " + path);
        std::string key = m->key;
        manifests.emplace(key, std::move(*m));
    }
    return manifests;
}

} // namespace grantgen
