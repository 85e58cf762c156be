#include "AppShell.h"

#include "Announcer.h"
#include "Fonts.h"
#include "boxes/MessageBoxes.h"
#include "fields/FieldAccessibility.h"
#include "start/CommandLine.h"
#include "start/DesktopTextScale.h"
#include "start/FirstEvent.h"
#include "start/QtTranslation.h"
#include "start/StartupMessages.h"
#include "start/WindowIcons.h"
#include "watch/StartupWatchdog.h"

#include <QAccessible>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include <cstdlib>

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
    followDesktopTextScale();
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

void setUpApplication()
{
    registerResources();
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAVILTOR_APP_ID));
    setWindowIcon();
    addWindowFonts();
    // The accessible faces of the game's own widgets: the fields, the boxes
    // and the announcer. Qt keeps a factory once, however often it is given.
    for (const QAccessible::InterfaceFactory factory :
         {fieldAccessibleFactory, boxAccessibleFactory, Announcer::accessibleFactory})
        QAccessible::installFactory(factory);
}

} // namespace zaviltor
