// SPDX-License-Identifier: MIT
// Long runs on the real windows: 10,000 handlings and 100 showings of the about box. Under the
// sanitizer preset LeakSanitizer checks at exit that nothing of ours was lost on the way.
#include "form_helpers.h"
#include "lookup/catalogue.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace korvena::testing;

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void tenThousandHandlings()
    {
        auto *edit = Form1->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *list = Form1->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        QVERIFY(edit && list);
        const auto &table = korvena::CatalogueTable;
        QString shown; // a miss leaves the last report in place
        for (int i = 0; i < 10000; ++i) {
            const auto &record = table[static_cast<std::size_t>(i * 7) % table.size()];
            const auto code = QString::fromUtf8(record.code.data(), qsizetype(record.code.size()));
            const bool miss = i % 3 == 2;
            edit->setText(miss ? code + QLatin1Char('x') : code);
            if (!miss)
                shown = QString::fromUtf8(record.title.data(), qsizetype(record.title.size()));
            QCOMPARE(list->item(0)->text(), shown);
            QVERIFY(list->count() == 3 || list->count() == 4);
        }
    }

    void hundredAboutShowings()
    {
        auto *about = Form1->findChild<QAction *>(QStringLiteral("About1"));
        QVERIFY(about);
        for (int i = 0; i < 100; ++i) {
            QVERIFY(answerModal([about] { about->trigger(); }, {},
                                [](QWidget *modal) { modal->close(); }));
            QVERIFY(!Form2->isVisible());
        }
    }
};

KORVENA_FORMS_TEST_MAIN(SoakTest)

#include "soak_test.moc"
