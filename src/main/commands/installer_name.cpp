/*
 * Turns a page-supplied file name into one plain name with a supported ending, and picks from that
 * ending how the file is started. Both steps compare a lower-cased copy, so "Setup.EXE" passes and
 * keeps its spelling.
 */
#include "commands/installer_name.h"

#include <algorithm>

namespace kelvo {

namespace {

bool kept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

} // namespace

std::expected<std::string, std::string> clean_installer_name(std::string_view filename) {
    // Cuts at the last separator of either style: "a/b\c.exe" gives "c.exe".
    if (auto cut = filename.find_last_of("/\\"); cut != std::string_view::npos)
        filename.remove_prefix(cut + 1);
    std::string name;
    for (char c : filename)
        if (kept(c))
            name.push_back(c);
    // Dots are trimmed after filtering, so "..setup.exe." becomes "setup.exe", while "..", which
    // would name a directory, becomes empty and is refused below.
    const auto first = name.find_first_not_of('.');
    if (first == std::string::npos)
        name.clear();
    else
        name = name.substr(first, name.find_last_not_of('.') - first + 1);
    if (name.empty() || name.size() > 128)
        return std::unexpected(std::string("bad installer name"));
    const std::string lower = ascii_lower(name);
    if (std::ranges::none_of(INSTALLER_SUFFIXES,
                             [&](std::string_view s) { return lower.ends_with(s); }))
        return std::unexpected(std::string("unsupported installer kind"));
    return name;
}

InstallerKind installer_kind(std::string_view name) {
    const std::string lower = ascii_lower(name);
    if (lower.ends_with(".exe") || lower.ends_with(".msi"))
        return InstallerKind::windows_setup;
    if (lower.ends_with(".appimage"))
        return InstallerKind::appimage;
    return InstallerKind::other;
}

} // namespace kelvo
