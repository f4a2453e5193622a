// What the grant generator reads (manifests, a capability) and what it resolves them into.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grantgen {

struct Permission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> members; // "manifest:identifier", or bare within the same manifest
};

struct Manifest {
    std::string key;
    std::string source; // file it was read from, for messages
    std::optional<PermissionSet> default_set;
    std::map<std::string, Permission> permissions;
    std::map<std::string, PermissionSet> sets;
};

using ManifestMap = std::map<std::string, Manifest>;

struct Capability {
    std::string identifier;
    std::string source;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool local = false;
    std::vector<std::string> remote; // URL Pattern constructor strings, settings substituted
    std::vector<std::string> permissions;
};

struct Grant {
    bool local = false;
    std::string origin; // empty when local
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    auto operator<=>(const Grant&) const = default;
};

struct GrantTable {
    std::map<std::string, std::vector<Grant>> allowed;
    std::map<std::string, std::vector<Grant>> denied;
    bool checks_app_commands = true;
};

} // namespace grantgen
