// SPDX-License-Identifier: MIT
// Qt's own texts follow the user's language, while the forms' texts and layout stay as
// designed. Run once per language; KORVENA_TEXT_SCRIPT names the script Qt's texts are to be
// in: Latin (Qt's English as written), Cyrillic or Hebrew.
#include "form_helpers.h"
#include "forms/Korvena1.h"
#include "forms/Korvena2.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace korvena::testing;

namespace {

QChar::Script expectedScript()
{
    const QByteArray name = qgetenv("KORVENA_TEXT_SCRIPT");
    if (name == "Cyrillic")
        return QChar::Script_Cyrillic;
    if (name == "Hebrew")
        return QChar::Script_Hebrew;
    return QChar::Script_Latin;
}

// The script of a text's letters, or Script_Unknown when they are of more than one.
QChar::Script scriptOf(const QString &text)
{
    QChar::Script found = QChar::Script_Unknown;
    for (const QChar character : text) {
        if (!character.isLetter())
            continue;
        if (found != QChar::Script_Unknown && character.script() != found)
            return QChar::Script_Unknown;
        found = character.script();
    }
    return found;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void editMenuIsInTheUsersLanguage_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("english");
        // The commands of the menu in their order, separators left out, as Qt writes them.
        const char *commands[] = {"&Undo",  "&Redo",  "Cu&t",      "&Copy",
                                  "&Paste", "Delete", "Select All"};
        for (int position = 0; position < 7; ++position)
            QTest::newRow(commands[position])
                << position << QString::fromLatin1(commands[position]);
    }

    void editMenuIsInTheUsersLanguage()
    {
        QFETCH(int, position);
        QFETCH(QString, english);
        const std::unique_ptr<QMenu> menu(entry()->createStandardContextMenu());
        QList<QAction *> commands;
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && !action->menu())
                commands.append(action);
        QVERIFY(position < commands.size());
        const QString text = commands[position]->text().section(QLatin1Char('\t'), 0, 0);
        if (expectedScript() == QChar::Script_Latin) {
            QCOMPARE(text, english);
        } else {
            QVERIFY2(text != english, qPrintable(text));
            QCOMPARE(scriptOf(text), expectedScript());
        }
    }

    void formsStayAsDesigned()
    {
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Form1->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(Form1->windowTitle(), QStringLiteral(" Индексы пищевых ингредиентов."));
        QCOMPARE(menuItem("About1")->text(), QStringLiteral("About"));
        QCOMPARE(menuItem("Help1")->text(), QStringLiteral("Help"));
        QCOMPARE(menuItem("Exit1")->text(), QStringLiteral("Exit"));
        QCOMPARE(child<QWidget>(Form1, "Edit1")->geometry(), QRect(240, 8, 49, 21));
        QCOMPARE(child<QPushButton>(Form2, "Button1")->text(), QStringLiteral("Ok"));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("О программе \"Korvena\""));
    }
};

KORVENA_FORMS_TEST_MAIN(TranslationsTest)

#include "translations_test.moc"
