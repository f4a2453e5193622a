# Installer packages for Linux from the configuration's values (cmake/ShellConfig.cmake):
# `cpack -G DEB` and, where rpmbuild is installed, `cpack -G RPM`; `./dev package` runs both on
# a release build. The packages hold the binary, the desktop entry and the icons.

# Debian package names allow no capitals and no underscore, so the package is named after the
# product in lower case, as the binary and the desktop entry are.
string(TOLOWER "${KELVO_PRODUCT_NAME}" KELVO_LINUX_PACKAGE)

set(CPACK_PACKAGE_NAME "${KELVO_LINUX_PACKAGE}")
set(CPACK_PACKAGE_VERSION "${KELVO_VERSION}")
set(CPACK_PACKAGE_VENDOR "${KELVO_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${KELVO_AUTHORS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KELVO_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the platform's Banking & Accounting panel as a desktop application, with a sign-in\n\
shared with the platform's other desktop applications of the same user.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")

set(CPACK_DEBIAN_PACKAGE_NAME "${KELVO_LINUX_PACKAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop's tools the shell starts: the URL opener and the speech tool.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, speech-dispatcher")

set(CPACK_RPM_PACKAGE_NAME "${KELVO_LINUX_PACKAGE}")
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE "${KELVO_RPM_RELEASE}")
set(CPACK_RPM_PACKAGE_LICENSE "Proprietary")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Internet")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# No debug-id links: the package holds a stripped binary and nothing else under /usr/lib.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")
# The package owns its files, not the system's folders they go into.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/applications /usr/share/icons
    /usr/share/icons/hicolor)
foreach(_size IN LISTS KELVO_LINUX_ICON_SIZES)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/icons/hicolor/${_size}
       /usr/share/icons/hicolor/${_size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
include(CPack)
