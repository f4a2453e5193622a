/*
 * Turns the relative name of a fixture into a file below a root directory, and gives that file's
 * content type and bytes. A name is checked segment by segment before the file system is asked
 * about it, and failures come back as values for the caller to turn into replies.
 */
#include "standin/fixture_files.h"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace standin {

std::optional<std::filesystem::path> resolve_fixture(const std::filesystem::path& root,
                                                     std::string_view relative) {
    if (relative.empty() || relative.front() == '/')
        return std::nullopt;
    std::filesystem::path out = root;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is seen: for "a/" the second pass starts at
    // 2, the size, finds an empty segment and refuses the name.
    while (start <= relative.size()) {
        auto end = relative.find('/', start);
        if (end == std::string_view::npos)
            end = relative.size();
        auto segment = relative.substr(start, end - start);
        // The explicit length 2 keeps the NUL in the set; without it the view would end after the
        // backslash.
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return std::nullopt;
        out /= std::string(segment);
        start = end + 1;
    }
    // With an error code, a missing file gives false here instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(out, ec))
        return std::nullopt;
    return out;
}

std::string content_type_for(const std::filesystem::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
    }};
    // The comparison is case-sensitive, so ".HTML" falls through to the default type.
    const auto ext = file.extension().string();
    for (auto [suffix, type] : types)
        if (ext == suffix)
            return std::string(type);
    return "application/octet-stream";
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::unexpected("cannot open " + file.string());
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::unexpected("cannot read " + file.string());
    return std::move(content).str();
}

} // namespace standin
