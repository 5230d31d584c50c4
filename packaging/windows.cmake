# SPDX-License-Identifier: MIT
# The Windows packages: an installer (NSIS) with a Start-menu entry for the window and an
# uninstaller, and a zip of the same folder for those who install nothing. Both programs go to
# the same bin folder. Made by `cpack --preset windows` (NSIS from Debian's nsis package).
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Korvena)
set(CPACK_PACKAGE_VENDOR "The Korvena project")
set(CPACK_PACKAGE_CONTACT "The Korvena project <korvena@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://korvena.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Food additives by their E-number")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvena)
set(CPACK_PACKAGE_FILE_NAME korvena-${PROJECT_VERSION}-win64)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The Start-menu entry "Korvena" starts bin/korvena.exe.
set(CPACK_PACKAGE_EXECUTABLES korvena Korvena)
set(CPACK_NSIS_PACKAGE_NAME Korvena)
set(CPACK_NSIS_DISPLAY_NAME Korvena)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\korvena.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/forms/pictures/korvena.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/forms/pictures/korvena.ico)
set(CPACK_NSIS_URL_INFO_ABOUT "https://korvena.example.org/")
set(CPACK_NSIS_CONTACT "korvena@example.org")
# A 64-bit installer with Unicode texts: the programs are 64-bit, and a 32-bit installer would
# install them under "Program Files (x86)". makensis makes a 32-bit one unless the script says
# otherwise first, and CPack has no setting for that line, so its own template gets it in front.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
string(REPLACE "; CPack install script" "Target amd64-unicode\n; CPack install script"
       nsis_template "${nsis_template}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis-template/NSIS.template.in "${nsis_template}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis-template)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
