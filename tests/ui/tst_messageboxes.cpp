#include "BoxAnswerer.h"
#include "Game.h"
#include "boxes/BoxPlacement.h"
#include "boxes/MessageBoxes.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// A window with a box of its own, both on screen.
struct WindowWithBox {
    QWidget window;
    QDialog box{&window};

    bool shown()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        box.show();
        return QTest::qWaitForWindowExposed(&box);
    }
};

// The message and error boxes on their own, apart from the window.
class MessageBoxesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        quietOffscreenNotices();
        QCoreApplication::setApplicationName(QStringLiteral("zaviltor"));
    }

    // What keeps a box in front where the compositor places it, driven
    // directly: the box is closed to be opened again when its window takes
    // the focus, but only once the box has first been active, and only
    // while it is shown; one that came back inactive is brought back again
    // at the next activation; a box maximised gets its size back.
    void aBoxIsOpenedAgainOnlyWhenItsWindowTakesTheFocusFromIt()
    {
        WindowWithBox shown;
        QVERIFY(shown.shown());
        QWidget& window = shown.window;
        QDialog& box = shown.box;
        QTest::qWait(20); // the focus settles before the rules watch it
        auto* keeper = new zaviltor::KeptInFront(box, &window,
                                                 zaviltor::KeptInFront::BringBack::ByReopening);
        QSignalSpy rejected(&box, &QDialog::rejected);
        const auto reopened = [&] {
            return rejected.count() == 1 && keeper->takeReopening() && !keeper->takeReopening();
        };

        keeper->focusMoved(window.windowHandle());
        QCOMPARE(rejected.count(), 0); // not active since it was opened
        keeper->focusMoved(box.windowHandle());
        keeper->focusMoved(nullptr);
        QCOMPARE(rejected.count(), 0); // the focus left for no window of the game
        keeper->focusMoved(window.windowHandle());
        QVERIFY(reopened());
        QVERIFY(!box.isVisible());

        rejected.clear();
        keeper->focusMoved(box.windowHandle());
        keeper->focusMoved(window.windowHandle());
        QCOMPARE(rejected.count(), 0); // a box no longer shown is left alone
        QVERIFY(!keeper->takeReopening());

        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::qWait(20);
        keeper->focusMoved(box.windowHandle());
        keeper->focusMoved(window.windowHandle());
        QVERIFY(reopened());

        // Back, but never focused: the window's next activation brings it back.
        rejected.clear();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::qWait(20);
        keeper->focusMoved(nullptr);
        keeper->focusMoved(window.windowHandle());
        QVERIFY(reopened());

        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            box.windowHandle()->setWindowStates(state);
            keeper->stateChanged(state);
            QCOMPARE(box.windowHandle()->windowStates(), Qt::WindowNoState);
        }
        box.windowHandle()->setWindowStates(Qt::WindowMinimized);
        keeper->stateChanged(Qt::WindowMinimized);
        QCOMPARE(box.windowHandle()->windowStates(),
                 Qt::WindowMinimized); // brought back by the reopening instead
    }

    // Where the compositor is told that the box is modal, it keeps the box
    // in front itself: the window taking the focus leaves the box alone, and
    // a box maximised still gets its size back.
    void aBoxThatTheCompositorKnowsToBeModalIsNeverOpenedAgain()
    {
        WindowWithBox shown;
        QVERIFY(shown.shown());
        QWidget& window = shown.window;
        QDialog& box = shown.box;
        auto* keeper = new zaviltor::KeptInFront(box, &window,
                                                 zaviltor::KeptInFront::BringBack::Never);
        QSignalSpy rejected(&box, &QDialog::rejected);
        keeper->focusMoved(box.windowHandle());
        keeper->focusMoved(window.windowHandle());
        QCOMPARE(rejected.count(), 0);
        QVERIFY(box.isVisible());
        QVERIFY(!keeper->takeReopening());
        box.windowHandle()->setWindowStates(Qt::WindowMaximized);
        keeper->stateChanged(Qt::WindowMaximized);
        QCOMPARE(box.windowHandle()->windowStates(), Qt::WindowNoState);
    }

    // Where the compositor lets the window pass the focus to its box, the
    // box is never closed: each activation of the window, once the box has
    // been active and while it is shown, asks for the box's window to be
    // activated, and asks again for as long as the window keeps the focus.
    void aBoxIsActivatedOnTheWindowsBehalfWhereTheCompositorAllowsIt()
    {
        WindowWithBox shown;
        QVERIFY(shown.shown());
        QWidget& window = shown.window;
        QDialog& box = shown.box;
        QList<QWindow*> asked;
        auto* keeper = new zaviltor::KeptInFront(
            box, &window, zaviltor::KeptInFront::BringBack::ByActivation,
            [&](QWindow& boxWindow) { asked.append(&boxWindow); });
        QSignalSpy rejected(&box, &QDialog::rejected);
        QWindow* const expected = box.windowHandle();

        keeper->focusMoved(window.windowHandle());
        keeper->focusMoved(box.windowHandle());
        keeper->focusMoved(nullptr);
        QTest::qWait(300);
        QVERIFY(asked.isEmpty()); // not active since it was opened, then the focus left the game
        keeper->focusMoved(box.windowHandle());
        keeper->focusMoved(window.windowHandle());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last(), expected);
        // Refused, or put off while the compositor moves the window: asked again.
        QTRY_VERIFY(asked.size() >= 3);
        QCOMPARE(asked.last(), expected);
        QCOMPARE(rejected.count(), 0);
        QVERIFY(box.isVisible());
        QVERIFY(!keeper->takeReopening());

        // Once the box has the focus, nothing more is asked.
        keeper->focusMoved(box.windowHandle());
        const auto count = asked.size();
        QTest::qWait(300);
        QCOMPARE(asked.size(), count);

        keeper->focusMoved(window.windowHandle());
        QCOMPARE(asked.size(), count + 1);
        box.hide();
        QTest::qWait(300);
        keeper->focusMoved(window.windowHandle());
        QCOMPARE(asked.size(), count + 1); // a box no longer shown is left alone
    }

    void fullStopIsAddedAfterCharactersThatSortAfterIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "overflow"
                                << "overflow.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("full stop") << "done."
                                   << "done.";
        QTest::newRow("exclamation mark") << "wow!"
                                          << "wow!";
        QTest::newRow("blank") << "end "
                               << "end ";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("digit") << "'1e5000'9"
                               << "'1e5000'9.";
        QTest::newRow("apostrophe") << "'x'"
                                    << "'x'";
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
        int width = 0;
        int leftMargin = 0;
        int rightMargin = 0;
        answerer.whileOpen = [&](const QWidget& box) {
            const auto* ok = box.findChild<QAbstractButton*>(QStringLiteral("okButton"));
            const QRect button(ok->mapTo(&box, QPoint(0, 0)), ok->size());
            width = box.width();
            leftMargin = button.left();
            rightMargin = box.width() - button.right() - 1;
        };
        if (error)
            zaviltor::showErrorBox(nullptr, text);
        else
            zaviltor::showMessageBox(nullptr, text);
        QCOMPARE(answerer.seen.size(), 1);
        const QFontMetrics metrics(QApplication::font());
        const int captionRoom = metrics.horizontalAdvance(answerer.seen[0].title)
            + zaviltor::CaptionRoomLines * metrics.height();
        QVERIFY2(width >= captionRoom,
                 qPrintable(
                     QStringLiteral("%1 wide, the caption needs %2").arg(width).arg(captionRoom)));
        QVERIFY2(leftMargin >= 9 && rightMargin >= 9,
                 qPrintable(QStringLiteral("margins %1 and %2").arg(leftMargin).arg(rightMargin)));
    }

    // The icon is drawn for the screen's density: as many device pixels as
    // the box shows it at, and both of its colours.
    void errorIconIsSharpAtTheScreensScale()
    {
        BoxAnswerer answerer;
        QPixmap pixmap;
        qreal boxRatio = 0;
        answerer.whileOpen = [&](const QWidget& box) {
            pixmap = box.findChild<QLabel*>(QStringLiteral("icon"))->pixmap();
            boxRatio = box.devicePixelRatio();
        };
        zaviltor::showErrorBox(nullptr, QStringLiteral("abc"));
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(pixmap.devicePixelRatio(), boxRatio);
        const QImage image = pixmap.toImage();
        QCOMPARE(qreal(image.width()), qRound(pixmap.deviceIndependentSize().width()) * boxRatio);
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2),
                 QColor(Qt::white)); // the cross
        const QColor edge = image.pixelColor(image.width() / 2, image.height() / 10);
        QVERIFY2(edge.red() > 150 && edge.green() < 60, qPrintable(edge.name()));
    }

    void messageBoxIsCentredOnTheScreenAndWrappedAtHalfItsWidth()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        BoxAnswerer answerer;
        int textWidth = 0;
        answerer.whileOpen = [&](const QWidget& box) {
            textWidth = box.findChild<QLabel*>(QStringLiteral("text"))->width();
        };
        zaviltor::showMessageBox(nullptr, QString::fromUtf8(zaviltor::SuccessMessage));
        zaviltor::showMessageBox(nullptr, QString(QStringLiteral("slovo ")).repeated(400));
        QCOMPARE(answerer.seen.size(), 2);
        for (const SeenBox& box : answerer.seen) {
            QVERIFY2(qAbs(box.geometry.center().x() - screen.center().x()) <= 1,
                     qPrintable(QStringLiteral("not centred across: %1,%2 %3x%4 on %5x%6")
                                    .arg(box.geometry.x())
                                    .arg(box.geometry.y())
                                    .arg(box.geometry.width())
                                    .arg(box.geometry.height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
            QVERIFY2(qAbs(box.geometry.center().y() - screen.center().y()) <= 1,
                     "not centred down");
        }
        QVERIFY(textWidth <= screen.width() / 2);
        QVERIFY(answerer.seen[1].geometry.height() > 100);
    }

    // A box shows its text's line breaks as they stand: a blank line between
    // two paragraphs is one blank line.
    void boxShowsEachLineBreakOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("one line") << "a"
                                  << "a";
        QTest::newRow("two lines") << "a\nb"
                                   << "a\nb";
        QTest::newRow("a blank line between") << "a\n\nb"
                                              << "a\n\nb";
        QTest::newRow("two blank lines between") << "a\n\n\nb"
                                                 << "a\n\n\nb";
    }

    void boxShowsEachLineBreakOnce()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        BoxAnswerer answerer;
        QString shown;
        answerer.whileOpen = [&](const QWidget& box) {
            shown = box.findChild<QLabel*>(QStringLiteral("text"))->text();
        };
        zaviltor::showMessageBox(nullptr, text);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(shown, lines);
    }

    void hugeTextsAreShownShortenedAndWrappedWithinHalfTheScreen_data()
    {
        QTest::addColumn<QString>("water");
        QTest::newRow("a megabyte of digits") << QString(1 << 20, QLatin1Char('7'));
        QTest::newRow("a megabyte of words") << QStringLiteral("slovo ").repeated(180000);
        QTest::newRow("emoji cut in the middle")
            << QString::fromUtf8("\xF0\x9F\x92\xA5").repeated(3000);
    }

    void hugeTextsAreShownShortenedAndWrappedWithinHalfTheScreen()
    {
        QFETCH(QString, water);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        BoxAnswerer answerer;
        int textWidth = 0;
        answerer.whileOpen = [&](const QWidget& box) {
            textWidth = box.findChild<QLabel*>(QStringLiteral("text"))->width();
        };
        zaviltor::showErrorBox(nullptr,
                               QLatin1Char('\'') + water
                                   + QStringLiteral("' is not a valid floating point value"));
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox& box = answerer.seen[0];
        QCOMPARE(box.objectName, QStringLiteral("errorBox"));
        QVERIFY(textWidth <= screen.width() / 2);
        QVERIFY(box.geometry.height() <= screen.height());
        const QString& shown = box.shown;
        QVERIFY(shown.size() < 1100);
        QVERIFY(shown.startsWith(QLatin1Char('\'') + water.left(100)));
        QVERIFY(shown.endsWith(QStringLiteral("' is not a valid floating point value.")));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i).isHighSurrogate())
                QVERIFY(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate());
            else if (shown.at(i).isLowSurrogate())
                QVERIFY(i > 0 && shown.at(i - 1).isHighSurrogate());
        }
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
