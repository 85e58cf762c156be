/*
 * Checks the application's identity, icon, title, translation and startup messages through one
 * test class. The window icon is state shared by the whole application: initTestCase gives it all
 * its sizes, and the test of the first frame sets it back to one size and waits until the others
 * have returned. Qt Test runs the slots in the order they are declared, so the pixel tests after
 * it find the full icon again. Tests with a _data slot run once for each of its rows.
 */
#include "AppShell.h"
#include "ContextMenu.h"
#include "Unit2.h"
#include "fields/WaterField.h"
#include "start/QtTranslation.h"
#include "start/StartupMessages.h"
#include "start/WindowIcons.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

using zaviltor::TForm2;
using zaviltor::WaterField;

// The application around the window: its title, its name and icons for the
// desktop, and what it says when it cannot start.
namespace {

// Notes whether the widget painted while the window icon had one size only.
class FirstPaintSeen : public QObject {
public:
    // The flag must outlive this object, which keeps only a reference to it. Destroying the object
    // also takes the filter off the widget.
    FirstPaintSeen(QWidget* widget, bool& seen)
        : m_seen(seen)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The flag is set and never cleared, so later paints, when the icon has more sizes, leave
        // the answer as it is.
        if (event->type() == QEvent::Paint
            && QApplication::windowIcon().availableSizes().size() == 1)
            m_seen = true;
        // False lets the event go on to the widget, which paints as usual.
        return false;
    }

private:
    bool& m_seen;
};

} // namespace

class AppShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        zaviltor::setUpApplication();
        zaviltor::addIconSizes();
    }

    void applicationIsKnownToTheDesktopByItsIdWithIconsForEveryDensity()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(ZAVILTOR_APP_ID));
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int size : {16, 32, 48, 64})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        // The ratio of 1.0 asks for 32 real pixels whatever the screen's density, so the size
        // check below holds on every screen.
        const QImage mainIcon = QApplication::windowIcon().pixmap(QSize(32, 32), 1.0).toImage();
        QCOMPARE(mainIcon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < mainIcon.height(); ++y)
            for (int x = 0; x < mainIcon.width(); ++x)
                colours.insert(mainIcon.pixel(x, y));
        // A picture scaled smoothly from another size would normally bring in many blended colours
        // and go over this limit.
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    }

    // Qt's own texts follow the desktop's language: Czech in Czech, Qt's own
    // English in the C locale, where no translation is installed.
    void qtsOwnTextsAreInTheDesktopsLanguage()
    {
        // The desktop's language comes from the environment the test is run in. LC_ALL must agree
        // with what Qt detects, or the rest would be judged by the wrong language; installing a
        // translation must succeed in Czech and only then.
        const bool czech = QLocale::system().language() == QLocale::Czech;
        QCOMPARE(qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("cs_CZ")), czech);
        QCOMPARE(zaviltor::installQtTranslation(*QCoreApplication::instance()), czech);
        WaterField field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QString pasteText;
        const bool opened = withContextMenu(&field, [&pasteText](QMenu& menu) {
            if (QAction* paste = zaviltor::pasteAction(menu))
                pasteText = paste->text();
        });
        // If the menu opened but had no paste action, pasteText stays empty and the next check
        // fails instead.
        QVERIFY(opened);
        // Only the start is compared, because Qt may add the shortcut after the action's name.
        QVERIFY2(
            pasteText.startsWith(czech ? QString::fromUtf8("&Vložit") : QStringLiteral("&Paste")),
            qPrintable(pasteText));
    }

    // The other sizes wait for the game window's first frame, and then come.
    void iconSizesAreAddedOnceTheWindowHasPaintedItsFirstFrame()
    {
        // Brings the icon back to its single size of 32, undoing what initTestCase added.
        zaviltor::setUpApplication();
        QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
        TForm2 window;
        bool paintedBeforeTheSizes = false;
        auto* content = window.findChild<QWidget*>(QStringLiteral("content"));
        QVERIFY(content);
        // Declared after the window and the flag, so it is destroyed before both.
        FirstPaintSeen firstPaint(content, paintedBeforeTheSizes);
        zaviltor::addIconSizesAfterFirstFrame(window);
        // Lets the event loop run while the window is still hidden: sizes added by a mere delay,
        // not by a frame, could show up here and fail the next check.
        QTest::qWait(20);
        QCOMPARE(QApplication::windowIcon().availableSizes().size(), 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The sizes come through the event loop some time after the paint, so this keeps trying.
        // Once 64 is there, the others must be there too, as they are checked without waiting.
        QTRY_VERIFY(QApplication::windowIcon().availableSizes().contains(QSize(64, 64)));
        for (int size : {16, 32, 48})
            QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(size, size)));
        QVERIFY2(paintedBeforeTheSizes, "the sizes came before the window's first frame");
    }

    // The window carries its sizes in a form it reads without an image
    // decoder; they must be the very pixels the icon theme installs.
    void windowIconSizesAreTheIconThemesPixels_data() { everyIconSizeShowsTheSameDrawing_data(); }

    void windowIconSizesAreTheIconThemesPixels()
    {
        QFETCH(int, size);
        // Both as a pixmap holds them, in the screen's format.
        const QImage png(QStringLiteral(ZAVILTOR_ICON_DIR "/zaviltor-%1.png").arg(size));
        // An image that could not be loaded has the size 0 x 0 and stops the test here, before any
        // pixel is read.
        QCOMPARE(png.size(), QSize(size, size));
        // The trip through QPixmap gives the file's pixels the same conversion the icon's have
        // had, so that rounding in the screen's format does not count as a difference.
        const QImage theme = QPixmap::fromImage(png).toImage().convertToFormat(
            QImage::Format_ARGB32);
        const QImage window = QApplication::windowIcon()
                                  .pixmap(QSize(size, size), 1.0)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(window.size(), theme.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                QVERIFY2(window.pixel(x, y) == theme.pixel(x, y),
                         qPrintable(QStringLiteral("%1,%2: %3 instead of %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(window.pixel(x, y), 8, 16)
                                        .arg(theme.pixel(x, y), 8, 16)));
    }

    // The icon is one drawing at every size: each of the window's sizes, seen
    // at 32 pixels, has MAINICON's colours where MAINICON has them: the
    // outline, the acid, the glass and the spark.
    void everyIconSizeShowsTheSameDrawing_data()
    {
        // 32 has no row because it is the size the others are compared with.
        QTest::addColumn<int>("size");
        QTest::newRow("16, drawn by hand") << 16;
        QTest::newRow("48") << 48;
        QTest::newRow("64") << 64;
    }

    void everyIconSizeShowsTheSameDrawing()
    {
        QFETCH(int, size);
        const QIcon icon = QApplication::windowIcon();
        const QImage main =
            icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage other = icon.pixmap(QSize(size, size), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32)
                                 .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(other.size(), QSize(32, 32));
        // What a pixel shows: nothing, outline, acid, glass or spark.
        const auto kind = [](QColor c) {
            // The order of the tests matters. Transparency comes first, as a faint pixel's colour
            // says little. Darkness comes before hue: (0, 100, 0) has lightness 50 and is outline,
            // not acid. Acid comes before spark: (190, 240, 50) passes both tests and counts as
            // acid.
            if (c.alpha() < 128)
                return 0;
            if (c.lightness() < 70)
                return 1;
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
                return 2;
            if (c.red() > 180 && c.blue() < 100)
                return 4;
            return 3;
        };
        int alike = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                alike += kind(main.pixelColor(x, y)) == kind(other.pixelColor(x, y));
        // The multiplication comes first, since 76 / 100 alone would be 0 in integers. 77824 / 100
        // gives 778 pixels; those transparent in both images count as alike.
        QVERIFY2(alike >= 32 * 32 * 76 / 100,
                 qPrintable(QStringLiteral("%1 of 1024 pixels alike").arg(alike)));
    }

    // The rows fix the rule: the directories are dropped, the name is cut at its first full stop,
    // and all letters but the first are made small. "/x.y/My.Game.exe" gives "My.Game.exe" and
    // then "My"; the full stop in the directory does not count.
    void applicationTitleComesFromTheExecutableName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << "/usr/games/zaviltor"
                                   << "zaviltor";
        QTest::newRow("upper case with extension") << "GAME.EXE"
                                                   << "Game";
        QTest::newRow("first letter keeps its case") << "/opt/zAVILTOR"
                                                     << "zaviltor";
        QTest::newRow("from the first full stop on") << "/x.y/My.Game.exe"
                                                     << "My";
        QTest::newRow("Czech letters")
            << QString::fromUtf8("/tmp/ŘEČ.bin") << QString::fromUtf8("Řeč");
        // Nothing stands before the full stop, so the title is empty.
        QTest::newRow("only an extension") << "/tmp/.hidden"
                                           << "";
    }

    void applicationTitleComesFromTheExecutableName()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(zaviltor::applicationTitle(path), title);
    }
    void startupFailureNamesItsCause_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("fatal");
        QTest::addColumn<QString>("said");
        // The first four rows share this final text, so the cause they expect can come only from
        // the messages logged before it.
        const QString noPlugin = QStringLiteral(
            "This application failed to start because no Qt platform plugin could be initialized.");
        // The second message alone means a plugin that cannot be loaded, as a later row shows.
        // Here the unreachable display, logged as well, must win over it.
        QTest::newRow("X display unreachable")
            << QStringList{QStringLiteral("qt.qpa.xcb: could not connect to display :4242"),
                           QStringLiteral("qt.qpa.plugin: Could not load the Qt platform plugin "
                                          "\"xcb\" in \"\" even though it was found.")}
            << noPlugin
            << QStringLiteral("zaviltor: hru nelze spustit: k\u00A0displeji se nelze připojit; je "
                              "nastavena proměnná DISPLAY nebo WAYLAND_DISPLAY?");
        QTest::newRow("Wayland display unreachable")
            << QStringList{QStringLiteral(
                   "Failed to create wl_display (No such file or directory)")}
            << noPlugin
            << QStringLiteral("zaviltor: hru nelze spustit: k\u00A0displeji se nelze připojit; je "
                              "nastavena proměnná DISPLAY nebo WAYLAND_DISPLAY?");
        // The plugin's name is taken from between the first pair of quotes and set in Czech ones.
        QTest::newRow("plugin not installed")
            << QStringList{QStringLiteral(
                   "qt.qpa.plugin: Could not find the Qt platform plugin \"wayland\" in \"\"")}
            << noPlugin
            << QStringLiteral("zaviltor: hru nelze spustit: zásuvný modul platformy „wayland“ není "
                              "nainstalován");
        QTest::newRow("plugin found but not loaded")
            << QStringList{QStringLiteral("qt.qpa.plugin: Could not load the Qt platform plugin "
                                          "\"xcb\" in \"\" even though it was found.")}
            << noPlugin
            << QStringLiteral(
                   "zaviltor: hru nelze spustit: zásuvný modul platformy „xcb“ nelze načíst");
        // With no message to go by, the final text itself is quoted, up to its line break.
        QTest::newRow("anything else, first line only")
            << QStringList{} << QStringLiteral("Something broke\nin detail")
            << QStringLiteral("zaviltor: hru nelze spustit: Something broke");
    }

    void startupFailureNamesItsCause()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, fatal);
        QFETCH(QString, said);
        QCOMPARE(zaviltor::startupFailure(messages, fatal), said);
    }
};

// QTEST_MAIN creates the QApplication before any slot runs, so setUpApplication works on one that
// exists. The moc file is included because the Q_OBJECT class is defined in this source and not in
// a header.
QTEST_MAIN(AppShellTest)
#include "tst_appshell.moc"
