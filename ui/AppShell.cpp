#include "AppShell.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

// The icons are compiled into this static library, whose resources register
// only when asked; the macro must stand outside any namespace.
static void registerResources()
{
    Q_INIT_RESOURCE(zaviltor);
}

namespace zaviltor {

namespace {

// Free stand-ins for the window's Tahoma, kept outside fontconfig's path by
// their package, so they are added to the application's own fonts.
const char* const tahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

// Messages Qt writes while it connects to the display, kept back until the
// connection has either worked or failed.
QStringList* startupMessages = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Without a display the platform plugin cannot start and Qt would abort:
        // say so in one line and leave with an ordinary failure instead.
        std::fputs("zaviltor: cannot open the display; is DISPLAY or WAYLAND_DISPLAY set?\n", stderr);
        std::fflush(stderr);
        _exit(1);
    }
    if (startupMessages)
        startupMessages->append(qFormatLogMessage(type, context, message));
}

} // namespace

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
    QStringList messages;
    startupMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    startupMessages = nullptr;
    for (const QString& message : messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    setUpApplication();
    return app;
}

void setUpApplication()
{
    registerResources();
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAVILTOR_APP_ID));
    // MAINICON at its own 32 pixels, and drawings at the other sizes for
    // taskbars, switchers and dense screens; each file is read only when needed.
    QIcon icon;
    for (const char* file : {":/icons/MAINICON.xpm", ":/icons/16.png", ":/icons/48.png", ":/icons/64.png",
                             ":/icons/128.png", ":/icons/256.png"})
        icon.addFile(QLatin1String(file));
    QApplication::setWindowIcon(icon);
    for (const char* file : tahomaFiles) {
        if (QFile::exists(QLatin1String(file)))
            QFontDatabase::addApplicationFont(QLatin1String(file));
    }
    // Where Palatino Linotype is missing, fontconfig offers P052, whose taller
    // lines do not fit the rules text box; TeX Gyre Pagella has Palatino's
    // widths and fits.
    QFont::insertSubstitution(QStringLiteral("Palatino Linotype"), QStringLiteral("TeX Gyre Pagella"));
}

} // namespace zaviltor
