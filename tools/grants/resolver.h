// Resolves a capability, through the permission manifests, into the grant table: every command
// that a granted permission allows becomes a key, with one grant per admitted page context.
#pragma once

#include <expected>
#include <string>

#include "model.h"

namespace grantgen {

// The name under which the application's own commands are held; a bare permission reference in
// a capability names a permission of this manifest.
inline constexpr const char* app_manifest_key = "__app-acl__";

// Checks what the manifests can check on their own: every set member names an existing
// permission or set, and every manifest that holds commands has a command key form.
std::expected<void, std::string> check_manifests(const ManifestMap& manifests);

std::expected<GrantTable, std::string> resolve(const Capability& capability,
                                               const ManifestMap& manifests);

} // namespace grantgen
