#include "BoxAnswerer.h"
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QTest>

// The message and error boxes on their own, apart from the window.
class MessageBoxesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        quietOffscreenNotices();
        QCoreApplication::setApplicationName(QStringLiteral("zaviltor"));
    }

    void fullStopIsAddedAfterCharactersThatSortAfterIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "overflow" << "overflow.";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("full stop") << "done." << "done.";
        QTest::newRow("exclamation mark") << "wow!" << "wow!";
        QTest::newRow("blank") << "end " << "end ";
        QTest::newRow("hyphen") << "a-" << "a-";
        QTest::newRow("slash") << "a/" << "a/.";
        QTest::newRow("digit") << "'1e5000'9" << "'1e5000'9.";
        QTest::newRow("apostrophe") << "'x'" << "'x'";
        QTest::newRow("Czech letter") << QString::fromUtf8("ž") << QString::fromUtf8("ž.");
    }

    void fullStopIsAddedAfterCharactersThatSortAfterIt()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(zaviltor::withFullStop(message), shown);
    }

    void boxIsWideEnoughForItsCaptionAndItsButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("closing message") << QString::fromUtf8("To jsi přehnal!") << false;
        QTest::newRow("one letter") << QStringLiteral("x") << false;
        QTest::newRow("empty error") << QString() << true;
    }

    // A window manager cuts a caption that does not fit beside its buttons:
    // the box leaves the caption room for three buttons of a caption bar's
    // height, and the OK button its ordinary margins.
    void boxIsWideEnoughForItsCaptionAndItsButton()
    {
        QFETCH(QString, text);
        QFETCH(bool, error);
        BoxAnswerer answerer;
        answerer.probe = [] {
            const QWidget* box = QApplication::activeModalWidget();
            const auto* ok = box->findChild<QAbstractButton*>(QStringLiteral("okButton"));
            const QRect button(ok->mapTo(box, QPoint(0, 0)), ok->size());
            return QStringLiteral("%1 %2 %3").arg(box->width()).arg(button.left()).arg(box->width() - button.right() - 1);
        };
        if (error)
            zaviltor::showErrorBox(text);
        else
            zaviltor::showMessageBox(text);
        QCOMPARE(answerer.seen.size(), 1);
        const QStringList figures = answerer.seen[0].extra.split(QLatin1Char(' '));
        const QFontMetrics metrics(QApplication::font());
        const int captionRoom = metrics.horizontalAdvance(answerer.seen[0].title) + 3 * 2 * metrics.height();
        QVERIFY2(figures[0].toInt() >= captionRoom, qPrintable(answerer.seen[0].extra));
        QVERIFY2(figures[1].toInt() >= 9 && figures[2].toInt() >= 9, qPrintable(answerer.seen[0].extra));
    }

    // The icon is drawn for the screen's density: as many device pixels as
    // the box shows it at, and both of its colours.
    void errorIconIsSharpAtTheScreensScale()
    {
        BoxAnswerer answerer;
        answerer.probe = [] {
            const QWidget* box = QApplication::activeModalWidget();
            const auto* icon = box->findChild<QLabel*>(QStringLiteral("icon"));
            const QPixmap pixmap = icon->pixmap();
            const QImage image = pixmap.toImage();
            const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
            const QColor edge = image.pixelColor(image.width() / 2, image.height() / 10);
            return QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(pixmap.devicePixelRatio())
                .arg(box->devicePixelRatio())
                .arg(image.width())
                .arg(qRound(pixmap.deviceIndependentSize().width()))
                .arg(centre.name(), edge.name());
        };
        zaviltor::showErrorBox(QStringLiteral("abc"));
        QCOMPARE(answerer.seen.size(), 1);
        const QStringList figures = answerer.seen[0].extra.split(QLatin1Char(' '));
        QCOMPARE(figures[0], figures[1]);
        QCOMPARE(figures[2].toDouble(), figures[3].toDouble() * figures[1].toDouble());
        QCOMPARE(figures[4], QStringLiteral("#ffffff")); // the cross
        QVERIFY2(QColor(figures[5]).red() > 150 && QColor(figures[5]).green() < 60, qPrintable(figures[5]));
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
