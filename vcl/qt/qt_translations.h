// SPDX-License-Identifier: MIT
//
// Qt's own texts in the user's language: the edit's context menu, the buttons of the error
// box. The forms' texts are their own and are not translated.
#pragma once

class QCoreApplication;

namespace vcl {

// Installs Qt's translation for the user's languages, where one is installed.
void installQtTranslations(QCoreApplication &application);

} // namespace vcl
