#include "AppShell.h"

#include "Announcer.h"
#include "CommandLine.h"
#include "FieldAccessibility.h"
#include "MessageBoxes.h"
#include "StartupWatchdog.h"

#include <QAccessible>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpression>
#include <QResource>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

#include "MAINICON.xpm"
#include "zaviltor-16.xpm"

// The icons are compiled into this static library, whose resources register
// only when asked; the macro must stand outside any namespace.
static void registerResources()
{
    Q_INIT_RESOURCE(zaviltor);
}

namespace zaviltor {

namespace {

// A free stand-in for the window's Tahoma, kept outside fontconfig's path by
// its package, so it is added to the application's own fonts; the regular
// face is the only one the window uses.
const char* const tahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// Messages Qt writes while it connects to the display, kept back until the
// connection has either worked or failed.
QStringList* startupMessages = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Without a display or a platform plugin Qt would abort: say why in
        // one line and leave with an ordinary failure instead.
        const QString line = startupFailure(startupMessages ? *startupMessages : QStringList(), message);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        _exit(1);
    }
    if (startupMessages)
        startupMessages->append(qFormatLogMessage(type, context, message));
}

} // namespace

QString startupFailure(const QStringList& messages, const QString& fatal)
{
    const QString all = messages.join(QLatin1Char('\n'));
    if (all.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive)
        || all.contains(QLatin1String("Failed to create wl_display")))
        return QStringLiteral("zaviltor: cannot open the display; is DISPLAY or WAYLAND_DISPLAY set?");
    static const QRegularExpression missing(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = missing.match(all); match.hasMatch())
        return QStringLiteral("zaviltor: cannot start: Qt's platform plugin \"%1\" is not installed").arg(match.captured(1));
    static const QRegularExpression unloadable(QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = unloadable.match(all); match.hasMatch())
        return QStringLiteral("zaviltor: cannot start: Qt's platform plugin \"%1\" could not be loaded").arg(match.captured(1));
    return QStringLiteral("zaviltor: cannot start: ") + fatal.section(QLatin1Char('\n'), 0, 0);
}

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

void addIconSizes()
{
    // Drawings at the sizes a caption bar or task switcher asks for on
    // ordinary and dense screens; the menu's larger icons come from the
    // installed icon theme. The 16-pixel drawing is compiled in like
    // MAINICON; the 48 and 64 pixel renderings are their PNGs' pixels as raw
    // RGBA bytes, read where the resources hold them. No image decoder or
    // image plugin is loaded for either.
    QIcon icon = QApplication::windowIcon();
    icon.addPixmap(QPixmap(ICON_16));
    for (const int size : {48, 64}) {
        const QResource pixels(QStringLiteral(":/icons/%1.rgba").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != qint64(size) * size * 4)
            continue;
        icon.addPixmap(QPixmap::fromImage(QImage(pixels.data(), size, size, size * 4, QImage::Format_RGBA8888)));
    }
    QApplication::setWindowIcon(icon);
}

bool installQtTranslation(QCoreApplication& app)
{
    // Qt's own texts (the context menus' Undo, Paste...) in the desktop's
    // language, from Debian's qt6-translations-l10n; the game's own texts
    // are Czech whatever the language.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

namespace {

// Waits for the window to be shown, then for its first expose, which Qt
// answers by painting the whole window at once; has the icon's other sizes
// added once that frame is on its way to the screen, and ends itself. (The
// window's own widget receives no paint of its own: its contents cover it.)
class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle()) {
                watched->removeEventFilter(this);
                window->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), &addIconSizes);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void addIconSizesAfterFirstFrame(QWidget& window)
{
    window.installEventFilter(new FirstFrameWatcher(&window));
}

std::unique_ptr<QApplication> createApplication(int& argc, char** argv)
{
    handleCommandLine(argc, argv);
    QStringList messages;
    startupMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    startupWatchdog::armForDisplay();
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    startupMessages = nullptr;
    for (const QString& message : messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    // Asking whether assistive technology is listening starts Qt's
    // accessibility bridge, which asks the session bus; the window's first
    // widgets would ask it otherwise.
    startupWatchdog::askSessionBusThenWaitForWindow(*app);
    setUpApplication();
    installQtTranslation(*app);
    return app;
}

void setUpApplication()
{
    registerResources();
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAVILTOR_APP_ID));
    // MAINICON is compiled in and read without Qt's image plugins, so the
    // window has its icon from the start at no cost.
    QApplication::setWindowIcon(QIcon(QPixmap(MAINICON)));
    if (QFile::exists(QLatin1String(tahomaFile)))
        QFontDatabase::addApplicationFont(QLatin1String(tahomaFile));
    // The accessible faces of the game's own widgets: the fields, the boxes
    // and the announcer. Qt keeps a factory once, however often it is given.
    for (const QAccessible::InterfaceFactory factory : {fieldAccessibleFactory, boxAccessibleFactory, Announcer::accessibleFactory})
        QAccessible::installFactory(factory);
}

} // namespace zaviltor
