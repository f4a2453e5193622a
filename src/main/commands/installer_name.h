// What the page may call an installer file, and how each kind is started.
#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::array<std::string_view, 4> INSTALLER_SUFFIXES = {".exe", ".msi", ".appimage",
                                                                       ".deb"};

// The last part of a page's file name (after any "/" or "\"), kept to ASCII letters, digits,
// "-", "." and "_", with dots at either end removed. Fails with "bad installer name" when
// nothing, or more than 128 bytes, is left, and with "unsupported installer kind" when the name
// does not end, in any case, with one of INSTALLER_SUFFIXES. The name keeps its own case.
std::expected<std::string, std::string> clean_installer_name(std::string_view filename);

enum class InstallerKind {
    windows_setup, // ".exe", ".msi": run with "/S", "/UPDATE", "/R"
    appimage,      // made executable and run
    other,         // handed to the desktop's opener
};

InstallerKind installer_kind(std::string_view name);

} // namespace kelvo
