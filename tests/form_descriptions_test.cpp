// SPDX-License-Identifier: MIT
// The form descriptions name colours, alignments and pictures by the form library's names. A
// name the layer does not know cannot stop a form from being built (the setters run inside Qt),
// so it is only logged: every form here must build without a single warning, and a bad name
// must leave the control as it was.
#include "form_helpers.h"

#include <QRegularExpression>
#include <memory>

class FormDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFormBuildsWithoutWarnings()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const auto main = std::make_unique<TForm1>();
        const auto about = std::make_unique<TForm2>();
        QVERIFY(!main->findChildren<vcl::TLabel *>().isEmpty());
        QVERIFY(!about->findChildren<vcl::TLabel *>().isEmpty());
    }

    void unknownNamesKeepTheDefault_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::newRow("labelColor") << "label"
                                    << "Color"
                                    << "clCaption";
        QTest::newRow("labelFontColor") << "label"
                                        << "FontColor"
                                        << "red";
        QTest::newRow("imageAlign") << "image"
                                    << "Align"
                                    << "alTop";
        QTest::newRow("imagePicture") << "image"
                                      << "Picture"
                                      << ":/pictures/no-such-picture.bmp";
    }

    void unknownNamesKeepTheDefault()
    {
        QFETCH(QString, control);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QWidget parent;
        parent.resize(200, 100);
        QWidget *target = control == u"label" ? static_cast<QWidget *>(new vcl::TLabel(&parent))
                                              : new vcl::TImage(&parent);
        target->setGeometry(10, 10, 50, 20);
        const QPalette palette = target->palette();
        const QVariant before = target->property(property.toLatin1().constData());

        target->setObjectName(QStringLiteral("Probe"));
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("Probe: %1 '%2' is unknown; the default is kept")
                           .arg(property, value)));
        QVERIFY(target->setProperty(property.toLatin1().constData(), value));

        QCOMPARE(target->property(property.toLatin1().constData()), before);
        QCOMPARE(target->palette(), palette);
        QCOMPARE(target->geometry(), QRect(10, 10, 50, 20));
        if (auto *image = qobject_cast<vcl::TImage *>(target))
            QVERIFY(image->pixmap().isNull());
    }
};

KORVENA_FORMS_TEST_MAIN(FormDescriptionTest)

#include "form_descriptions_test.moc"
