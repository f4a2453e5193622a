// Writes the manifests and the resolved grant table as C++ literals of the framework's raw types.
#pragma once

#include <string>

#include "model.h"

namespace grantgen {

struct EmitOptions {
    std::string cpp_namespace; // e.g. "kelvo::generated"
    std::string
        header_include; // how the source includes its header, e.g. "kelvo/generated_grants.h"
};

std::string emit_header(const EmitOptions& options);
std::string emit_source(const EmitOptions& options, const ManifestMap& manifests,
                        const GrantTable& table);

} // namespace grantgen
