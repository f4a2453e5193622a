// Writes generated files so that a build never sees half a file, and an unchanged file keeps
// its time stamp (nothing that includes it is rebuilt).
#pragma once

#include <expected>
#include <string>

namespace grantgen {

std::expected<void, std::string> write_if_changed(const std::string& path,
                                                  const std::string& content);

} // namespace grantgen
