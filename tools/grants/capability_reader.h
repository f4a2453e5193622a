// Reads a capability file, substituting the build-time settings into its remote origins.
#pragma once

#include <expected>
#include <string>

#include "model.h"
#include "settings.h"

namespace grantgen {

std::expected<Capability, std::string> read_capability(const std::string& path,
                                                       const Settings& settings);

} // namespace grantgen
