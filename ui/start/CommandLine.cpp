#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zaviltor {

namespace {

// The options Qt's application takes itself, as Qt documents them for
// QGuiApplication, QApplication and the X11 platform: each with the name of
// its value, or none.
struct QtOption {
    const char* name;
    const char* value;
    const char* description;
};
constexpr QtOption qtOptions[] = {
    {"platform", "name", "Qt's platform plugin: xcb (X11) or wayland."},
    {"platformpluginpath", "path", "Where Qt looks for its platform plugins."},
    {"platformtheme", "name", "Qt's platform theme."},
    {"plugin", "name", "A further Qt plugin to load, such as an input device's."},
    {"qwindowgeometry", "geometry", "The window's geometry, as X11's -geometry."},
    {"qwindowicon", "icon", "The window's icon."},
    {"qwindowtitle", "title", "The window's caption."},
    {"reverse", nullptr, "Lays the window out from right to left."},
    {"session", "id", "The session to restore."},
    {"style", "name", "Qt's widget style, such as Fusion."},
    {"stylesheet", "file", "A Qt style sheet for the window."},
    {"widgetcount", nullptr, "Reports at the end how many widgets were left."},
    {"display", "name", "X11: the display to open, instead of $DISPLAY."},
    {"geometry", "geometry", "X11: the window's geometry."},
    {"name", "name", "X11: the application's resource name."},
    {"title", "title", "X11: the window's caption."},
    {"visual", "TrueColor", "X11: the visual to use."},
    {"ncols", "count", "X11: the colours of an 8-bit display."},
    {"cmap", nullptr, "X11: a private colour map."},
    {"nograb", nullptr, "X11: never grab the mouse or keyboard."},
    {"dograb", nullptr, "X11: grab even where a debugger runs."},
    {"sync", nullptr, "X11: synchronous requests, for debugging."},
};

[[noreturn]] void refuse(const QString& why)
{
    std::fprintf(stderr, "zaviltor: %s\nTry 'zaviltor --help' for the options.\n", qPrintable(why));
    std::exit(2);
}

} // namespace

void handleCommandLine(int argc, char** argv)
{
    // The game takes no arguments; a plain start skips the parser.
    if (argc <= 1)
        return;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Dilute the fictional acid 7:3 before it explodes."));
    // Qt's options are written with one dash (-platform xcb).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const QtOption& option : qtOptions) {
        QCommandLineOption qt(QString::fromLatin1(option.name),
                              QString::fromLatin1(option.description));
        if (option.value)
            qt.setValueName(QString::fromLatin1(option.value));
        parser.addOption(qt);
    }
    if (!parser.parse(arguments))
        refuse(parser.errorText());
    // Qt's --help-all adds Qt's own options, which this help already lists.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // The help names the program by the application's file path, which
        // only an application knows; one without a display serves.
        QCoreApplication::setApplicationName(QStringLiteral("zaviltor"));
        const auto app = std::make_unique<QCoreApplication>(argc, argv);
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet(version)) {
        std::printf("zaviltor %s\n", ZAVILTOR_VERSION);
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("the game takes no arguments, but was given '%1'")
                   .arg(parser.positionalArguments().first()));
}

} // namespace zaviltor
