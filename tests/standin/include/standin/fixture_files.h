// Files of the fixtures directory, served by path.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The file under `root` named by the relative URL path `relative` ("panel.html",
// "sub/page.js"); nothing for empty, absolute, dot-dot or otherwise odd paths.
std::optional<std::filesystem::path> resolve_fixture(const std::filesystem::path& root,
                                                     std::string_view relative);

std::string content_type_for(const std::filesystem::path& file);

std::expected<std::string, std::string> read_file(const std::filesystem::path& file);

} // namespace standin
