// SPDX-License-Identifier: MIT
#include "vcl/qt/qt_translations.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

void installQtTranslations(QCoreApplication &application)
{
    // A translation into a right-to-left language would turn the application's layout round
    // with it; forms are laid out to the pixel, left to right, as designed.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace vcl
