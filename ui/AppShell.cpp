#include "AppShell.h"

#include "Announcer.h"
#include "Fonts.h"
#include "Unit2.h"
#include "boxes/MessageBoxes.h"
#include "desktop/DesktopPalette.h"
#include "desktop/DesktopSettings.h"
#include "fields/FieldAccessibility.h"
#include "start/CommandLine.h"
#include "start/FirstEvent.h"
#include "start/QtTranslation.h"
#include "start/StartupMessages.h"
#include "start/WindowIcons.h"
#include "watch/StartupWatchdog.h"

#include <QAccessible>
#include <QEvent>
#include <QFileInfo>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <memory>

// The icons are compiled into this static library, whose resources register
// only when asked; the macro must stand outside any namespace.
static void registerResources() { Q_INIT_RESOURCE(zaviltor); }

namespace zaviltor {

QString applicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

std::unique_ptr<QApplication> createApplication(int& argc, char** argv)
{
    handleCommandLine(argc, argv);
    startupWatchdog::startWatching();
    auto app = applicationWithMessagesHeldBack(argc, argv);
    if (!qtTookEveryArgument(argc, argv)) {
        app.reset();
        std::exit(2);
    }
    // Asking whether assistive technology is listening starts Qt's
    // accessibility bridge, which asks the session bus (or connects to the
    // accessibility bus it is given), inside the watch; the window's first
    // widgets would ask it otherwise. The start is over once the first
    // window is shown.
    QAccessible::isActive();
    onFirstEvent(
        *app,
        [](QObject* receiver, QEvent* event) {
            return event->type() == QEvent::Show && receiver->isWidgetType()
                && static_cast<QWidget*>(receiver)->isWindow();
        },
        &startupWatchdog::startIsOver);
    setUpApplication();
    installQtTranslation(*app);
    return app;
}

namespace {

// How long the start waits for the settings portal's first answer: it answers
// in milliseconds; a slower one is followed once it answers.
constexpr std::chrono::milliseconds portalWithin{500};

// The scale the game draws at for the desktop's text size.
qreal textScaleFor(const DesktopLook& look, const QWidget& window)
{
    // A scale of the player's own is the whole window's already, and wins.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return 1.0;
    // On X11, Qt scales the window by the X server's DPI, which GNOME's
    // settings daemon makes of the text size (and of the screen's own
    // scale): a window Qt scales so is not scaled again.
    const QScreen* screen = window.screen();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && screen
        && !qFuzzyCompare(screen->devicePixelRatio(), 1.0))
        return 1.0;
    return look.textScale;
}

// The palette the desktop asks for, where the platform's does not fit it;
// the platform's as it is now, otherwise.
void followScheme(const DesktopLook& look)
{
    static bool ours = false;
    if (ours) {
        // Back to the platform's own, to see what it is now.
        QApplication::setPalette(QPalette());
        ours = false;
    }
    const QPalette platform = QApplication::palette();
    const QPalette wanted = desktopPalette(platform, look.scheme, look.highContrast);
    if (wanted != platform) {
        QApplication::setPalette(wanted);
        ours = true;
    }
}

} // namespace

void followTheDesktop(TForm2& window)
{
    auto* settings = new DesktopSettings(portalWithin, &window);
    const auto follow = [&window, settings] {
        const DesktopLook look = settings->look();
        followScheme(look);
        const qreal scale = textScaleFor(look, window);
        window.setTextScale(scale);
        setBoxTextScale(scale);
    };
    follow();
    QObject::connect(settings, &DesktopSettings::lookChanged, &window, follow);
    // Qt's own scale on X11 changes with the X server's DPI, as GNOME's text
    // size does there: Qt draws the window and its box at the new scale, and
    // the game fits the window and makes the box again for it. A screen says
    // so by its logical DPI where Qt keeps that in device pixels (Qt 6.4),
    // by its geometry in device-independent pixels where Qt keeps the DPI in
    // those (Qt 6.8, whose logical DPI stays 96): the ratio itself tells.
    const auto seen = std::make_shared<qreal>(window.screen() ? window.screen()->devicePixelRatio()
                                                              : 1.0);
    const auto ratioMayHaveChanged = [&window, follow, seen](QScreen* screen) {
        const qreal ratio = screen->devicePixelRatio();
        if (screen != window.screen() || qFuzzyCompare(ratio, *seen))
            return;
        *seen = ratio;
        follow();
        window.refitOuterSize();
        redrawOpenBox();
    };
    const auto watch = [&window, ratioMayHaveChanged](QScreen* screen) {
        const auto changed = [screen, ratioMayHaveChanged] { ratioMayHaveChanged(screen); };
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, &window, changed);
        QObject::connect(screen, &QScreen::geometryChanged, &window, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, &window, watch);
}

void setUpApplication()
{
    registerResources();
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAVILTOR_APP_ID));
    setWindowIcon();
    addWindowFonts();
    // The accessible faces of the game's own widgets: the window, the fields,
    // the boxes and the announcer. Qt keeps a factory once, however often it
    // is given.
    for (const QAccessible::InterfaceFactory factory :
         {TForm2::accessibleFactory, fieldAccessibleFactory, boxAccessibleFactory,
          Announcer::accessibleFactory})
        QAccessible::installFactory(factory);
}

} // namespace zaviltor
