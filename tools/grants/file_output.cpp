/*
 * Compares the new content with the file on disk and returns early when they are equal; otherwise
 * it writes a temporary file beside the target and renames it into place.
 */
#include "file_output.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace grantgen {

std::expected<void, std::string> write_if_changed(const std::string& path,
                                                  const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == content)
                return {};
        }
    }
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
        return std::unexpected(path + ": cannot create its directory: " + ec.message());
    std::string temporary = path + ".tmp";
    {
        // The flush brings buffered write errors out before the check, and the block closes the
        // stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.flush();
        if (!out)
            return std::unexpected(temporary + ": cannot be written");
    }
    // Both names share a directory, so the rename stays within one file system.
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return std::unexpected(path + ": cannot be replaced");
    }
    return {};
}

} // namespace grantgen
