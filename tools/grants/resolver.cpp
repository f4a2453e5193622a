#include "resolver.h"

#include <set>
#include <utility>

namespace grantgen {
namespace {

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

std::string describe(const Manifest& m) {
    return "manifest " + in_quotes(m.key) + " (" + m.source + ")";
}

// The application's commands are called by their bare names; a framework group's commands as
// "plugin:" + group + "|" + command.
std::expected<std::string, std::string> key_prefix(const Manifest& m) {
    if (m.key == app_manifest_key)
        return std::string();
    constexpr std::string_view core = "core:";
    if (m.key.starts_with(core)) {
        std::string group = m.key.substr(core.size());
        if (!group.empty() && group.find(':') == std::string::npos &&
            group.find('|') == std::string::npos)
            return "plugin:" + group + "|";
    }
    return std::unexpected(describe(m) + " holds commands, but only " +
                           in_quotes(app_manifest_key) + " and \"core:<group>\" manifests may");
}

struct Ref {
    std::string manifest;
    std::string identifier;
    auto operator<=>(const Ref&) const = default;
};

// A qualified reference names its manifest before its last colon; a bare one is local to
// `holder`.
Ref split(const std::string& reference, const std::string& holder) {
    auto colon = reference.rfind(':');
    if (colon == std::string::npos)
        return {holder, reference};
    return {reference.substr(0, colon), reference.substr(colon + 1)};
}

const PermissionSet* find_set(const Manifest& m, const std::string& identifier) {
    if (identifier == "default")
        return m.default_set ? &*m.default_set : nullptr;
    auto it = m.sets.find(identifier);
    return it == m.sets.end() ? nullptr : &it->second;
}

bool exists(const ManifestMap& manifests, const Ref& ref) {
    auto m = manifests.find(ref.manifest);
    if (m == manifests.end())
        return false;
    return m->second.permissions.contains(ref.identifier) ||
           find_set(m->second, ref.identifier) != nullptr;
}

std::vector<const PermissionSet*> sets_of(const Manifest& m) {
    std::vector<const PermissionSet*> out;
    if (m.default_set)
        out.push_back(&*m.default_set);
    for (const auto& [id, set] : m.sets)
        out.push_back(&set);
    return out;
}

class Expander {
public:
    explicit Expander(const ManifestMap& manifests) : manifests_(manifests) {}

    // Adds the permissions that `ref` stands for; a set stands for all its members.
    std::expected<void, std::string> add(const Ref& ref) {
        const Manifest& m = manifests_.at(ref.manifest); // exists() was checked by the caller
        if (m.permissions.contains(ref.identifier)) {
            reached_.insert(ref);
            return {};
        }
        if (!on_path_.insert(ref).second)
            return std::unexpected(describe(m) + ": set " + in_quotes(ref.identifier) +
                                   " contains itself");
        const PermissionSet* set = find_set(m, ref.identifier);
        for (const std::string& member : set->members) {
            if (auto ok = add(split(member, m.key)); !ok)
                return ok;
        }
        on_path_.erase(ref);
        return {};
    }

    const std::set<Ref>& reached() const { return reached_; }

private:
    const ManifestMap& manifests_;
    std::set<Ref> on_path_;
    std::set<Ref> reached_;
};

} // namespace

std::expected<void, std::string> check_manifests(const ManifestMap& manifests) {
    for (const auto& [key, m] : manifests) {
        bool has_commands = false;
        for (const auto& [id, p] : m.permissions)
            has_commands = has_commands || !p.allow.empty() || !p.deny.empty();
        if (has_commands) {
            if (auto prefix = key_prefix(m); !prefix)
                return std::unexpected(prefix.error());
        }
        for (const PermissionSet* set : sets_of(m)) {
            for (const std::string& member : set->members) {
                if (!exists(manifests, split(member, m.key)))
                    return std::unexpected(describe(m) + ": set " + in_quotes(set->identifier) +
                                           " names unknown permission " + in_quotes(member));
            }
        }
    }
    return {};
}

std::expected<GrantTable, std::string> resolve(const Capability& capability,
                                               const ManifestMap& manifests) {
    if (auto ok = check_manifests(manifests); !ok)
        return std::unexpected(ok.error());

    Expander expander(manifests);
    for (const std::string& reference : capability.permissions) {
        Ref ref = split(reference, app_manifest_key);
        if (!exists(manifests, ref))
            return std::unexpected("capability " + in_quotes(capability.identifier) + " (" +
                                   capability.source + ") names unknown permission " +
                                   in_quotes(reference));
        if (auto ok = expander.add(ref); !ok)
            return std::unexpected(ok.error());
    }

    // Local pages first, then the remote origins in the capability's order.
    std::vector<Grant> grants;
    if (capability.local)
        grants.push_back({true, "", capability.windows, capability.webviews});
    for (const std::string& origin : capability.remote)
        grants.push_back({false, origin, capability.windows, capability.webviews});
    if (grants.empty())
        return std::unexpected("capability " + in_quotes(capability.identifier) + " (" +
                               capability.source + ") admits no page: neither local nor remote");

    GrantTable table;
    table.checks_app_commands = true;
    for (const Ref& ref : expander.reached()) {
        const Manifest& m = manifests.at(ref.manifest);
        const Permission& p = m.permissions.at(ref.identifier);
        auto prefix = key_prefix(m);
        if (!prefix && (!p.allow.empty() || !p.deny.empty()))
            return std::unexpected(prefix.error());
        for (const std::string& command : p.allow)
            table.allowed[*prefix + command] = grants;
        for (const std::string& command : p.deny)
            table.denied[*prefix + command] = grants;
    }
    return table;
}

} // namespace grantgen
