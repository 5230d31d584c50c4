; SPDX-License-Identifier: MIT
; The installer's and uninstaller's own texts, in English (the default) and Russian; the
; pages of NSIS's Modern UI bring their own. Included by the installer script once its
; languages are loaded.
!define KORVENA_UNINSTALL_EN "Uninstall Korvena"
!define KORVENA_UNINSTALL_RU "Удалить Korvena"

LangString KorvenaAlreadyInstalled ${LANG_ENGLISH} "Korvena is already installed.$\n$\nUninstall the installed version before installing this one?"
LangString KorvenaAlreadyInstalled ${LANG_RUSSIAN} "Korvena уже установлена.$\n$\nУдалить установленную версию перед установкой этой?"
LangString KorvenaUninstallFailed ${LANG_ENGLISH} "The installed version could not be uninstalled."
LangString KorvenaUninstallFailed ${LANG_RUSSIAN} "Не удалось удалить установленную версию."
LangString KorvenaUninstallShortcut ${LANG_ENGLISH} "${KORVENA_UNINSTALL_EN}"
LangString KorvenaUninstallShortcut ${LANG_RUSSIAN} "${KORVENA_UNINSTALL_RU}"

LangString KorvenaWindowName ${LANG_ENGLISH} "Korvena window"
LangString KorvenaWindowName ${LANG_RUSSIAN} "Окно Korvena"
LangString KorvenaWindowDescription ${LANG_ENGLISH} "The program with a window: type an E-number and read the additive's title, category and status. With its Start-menu entry."
LangString KorvenaWindowDescription ${LANG_RUSSIAN} "Программа с окном: введите E-номер и прочтите название добавки, её категорию и статус. С ярлыком в меню «Пуск»."
LangString KorvenaCliName ${LANG_ENGLISH} "korvena-cli (command line)"
LangString KorvenaCliName ${LANG_RUSSIAN} "korvena-cli (командная строка)"
LangString KorvenaCliDescription ${LANG_ENGLISH} "The additives mentioned in a label's text, and codes looked up, in a console or a script."
LangString KorvenaCliDescription ${LANG_RUSSIAN} "Добавки, упомянутые в тексте этикетки, и поиск по кодам — в консоли или в сценарии."
