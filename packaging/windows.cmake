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
# One entry in Add/Remove Programs whatever the version, so that a new version finds the old.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Korvena)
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
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis-template)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The project's own line at the foot of every page, where NSIS names itself.
string(REPLACE "@CPACK_NSIS_BRANDING_TEXT_CODE@"
       "BrandingText \"Korvena ${PROJECT_VERSION}, the Korvena project\"" nsis_template
       "${nsis_template}")

# The components by name and description, in the installer's language (windows-texts.nsh).
set(CPACK_COMPONENTS_ALL window cli help)
# The help page goes with either program, never asked about.
set(CPACK_COMPONENT_HELP_HIDDEN ON)
set(CPACK_COMPONENT_HELP_REQUIRED ON)
set(CPACK_COMPONENT_WINDOW_DISPLAY_NAME "$(KorvenaWindowName)")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "$(KorvenaWindowDescription)")
set(CPACK_COMPONENT_CLI_DISPLAY_NAME "$(KorvenaCliName)")
set(CPACK_COMPONENT_CLI_DESCRIPTION "$(KorvenaCliDescription)")

# The installer's own texts in English and Russian, after the languages are loaded.
string(REPLACE "  !insertmacro MUI_LANGUAGE \"Welsh\"\n"
       "  !insertmacro MUI_LANGUAGE \"Welsh\"\n  !include /CHARSET=UTF8 \"${CMAKE_CURRENT_LIST_DIR}/windows-texts.nsh\"\n"
       nsis_template "${nsis_template}")
string(REPLACE [=["@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\n$\nDo you want to uninstall the old version before installing the new one?"]=]
       [=["$(KorvenaAlreadyInstalled)"]=] nsis_template "${nsis_template}")
string(REPLACE [=[MessageBox MB_OK|MB_ICONSTOP "Uninstall failed."]=]
       [=[MessageBox MB_OK|MB_ICONSTOP "$(KorvenaUninstallFailed)"]=] nsis_template "${nsis_template}")
string(REPLACE [=[CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk"]=]
       [=[CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\$(KorvenaUninstallShortcut).lnk"]=]
       nsis_template "${nsis_template}")
# The uninstaller takes away the shortcuts, Uninstall under either name (the language may have
# changed since), and the vendor's key once it holds nothing else.
string(REPLACE [=[  Delete "$SMPROGRAMS\$MUI_TEMP\Uninstall.lnk"]=]
       [=[  Delete "$SMPROGRAMS\$MUI_TEMP\${KORVENA_UNINSTALL_EN}.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\${KORVENA_UNINSTALL_RU}.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\Korvena.lnk"]=] nsis_template "${nsis_template}")
string(REPLACE [=[  DeleteRegKey SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"]=]
       [=[  DeleteRegKey SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"]=] nsis_template "${nsis_template}")
# An install into another folder than the installed one's: the old uninstaller runs in its
# folder (so that it cannot delete itself), then it and its folder go as well.
string(REPLACE [=[  IfErrors uninst_failed inst]=]
       [=[  IfErrors uninst_failed
  Delete "$3\@CPACK_NSIS_UNINSTALL_NAME@.exe"
  RMDir "$3"
  Goto inst]=] nsis_template "${nsis_template}")
# The Add/Remove Programs entry as Windows reads it: size, folder, a silent uninstall, and the
# flags as numbers. The icon and the Start-menu entry only where the window was installed.
string(REPLACE "@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@\n" [=[@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@
  !define KorvenaEntry "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  WriteRegStr SHCTX "${KorvenaEntry}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${KorvenaEntry}" "QuietUninstallString" "$\"$INSTDIR\@CPACK_NSIS_UNINSTALL_NAME@.exe$\" /S"
  WriteRegDWORD SHCTX "${KorvenaEntry}" "NoModify" 1
  WriteRegDWORD SHCTX "${KorvenaEntry}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${KorvenaEntry}" "EstimatedSize" "$0"
  IfFileExists "$INSTDIR\bin\korvena.exe" korvenaWindow
    DeleteRegValue SHCTX "${KorvenaEntry}" "DisplayIcon"
    Goto korvenaWindowDone
  korvenaWindow:
    StrCpy $1 $STARTMENU_FOLDER 1 ; ">" in front: no Start-menu entries chosen
    StrCmp $1 ">" korvenaWindowDone
    CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Korvena.lnk" "$INSTDIR\bin\korvena.exe"
  korvenaWindowDone:
]=] nsis_template "${nsis_template}")
string(REPLACE "!include \"MUI.nsh\"" "!include \"MUI.nsh\"\n!include \"FileFunc.nsh\""
       nsis_template "${nsis_template}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis-template/NSIS.template.in "${nsis_template}")
include(CPack)
