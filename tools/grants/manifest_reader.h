// Reads permission manifest files into the manifest map.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "model.h"

namespace grantgen {

// Reads every file; a file that breaks the format, a manifest key given twice, a permission
// identifier given twice or a command named twice in a manifest is an error.
std::expected<ManifestMap, std::string> read_manifests(const std::vector<std::string>& paths);

} // namespace grantgen
