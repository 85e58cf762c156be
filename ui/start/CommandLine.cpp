#include "CommandLine.h"

#include "QtTranslation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace zaviltor {

namespace {

constexpr QtOption qtOptionList[] = {
    {"platform", "název", "Zásuvný modul platformy Qt: xcb (X11) nebo wayland."},
    {"platformpluginpath", "cesta", "Kde Qt hledá zásuvné moduly platforem."},
    {"platformtheme", "název", "Motiv platformy Qt."},
    {"plugin", "název", "Další zásuvný modul Qt, například pro vstupní zařízení."},
    {"qwindowgeometry", "geometrie", "Poloha a velikost okna, jako -geometry v X11."},
    {"qwindowicon", "ikona", "Ikona okna."},
    {"qwindowtitle", "titulek", "Titulek okna."},
    {"reverse", nullptr, "Rozvrhne okno zprava doleva."},
    {"session", "id", "Sezení, které se obnoví."},
    {"style", "název", "Styl ovládacích prvků Qt, například Fusion."},
    {"stylesheet", "soubor", "Šablona stylů Qt pro okno."},
    {"widgetcount", nullptr, "Na konci vypíše, kolik ovládacích prvků zbylo."},
    {"display", "displej", "X11: displej, který se otevře místo $DISPLAY."},
    {"geometry", "geometrie", "X11: poloha a velikost okna."},
    {"name", "název", "X11: jméno aplikace pro zdroje X."},
    {"title", "titulek", "X11: titulek okna."},
    {"visual", "TrueColor", "X11: vizuál okna."},
    {"nograb", nullptr, "X11: nikdy si nezabere myš ani klávesnici."},
    {"dograb", nullptr, "X11: zabere si je i pod ladicím programem."},
};

[[noreturn]] void refuse(const QString& why)
{
    std::fprintf(stderr, "zaviltor: %s\nVolby vypíše 'zaviltor --help'.\n", qPrintable(why));
    std::exit(2);
}

} // namespace

std::span<const QtOption> qtOptions() { return qtOptionList; }

void handleCommandLine(int argc, char** argv)
{
    // The game takes no arguments; a plain start skips the parser.
    if (argc <= 1)
        return;
    // An application without a display, for Qt's translation and for the
    // program's name in the help; gone before the game's own is made.
    int count = argc;
    QCoreApplication::setApplicationName(QStringLiteral("zaviltor"));
    QCoreApplication app(count, argv);
    installQtTranslation(app);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zřeď smyšlenou kyselinu v poměru 7 : 3, než vybuchne."));
    // Qt's options are written with one dash (-platform xcb).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Vypíše tuto nápovědu a skončí."));
    // Qt's own programs take --help-all for the help with Qt's options, which
    // this help lists anyway.
    QCommandLineOption helpAll(QStringLiteral("help-all"));
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Vypíše verzi hry a skončí."));
    parser.addOptions({help, helpAll, version});
    for (const QtOption& option : qtOptions()) {
        QCommandLineOption qt(QString::fromLatin1(option.name),
                              QString::fromUtf8(option.description));
        if (option.value)
            qt.setValueName(QString::fromUtf8(option.value));
        parser.addOption(qt);
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments))
        refuse(parser.errorText());
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet(version)) {
        std::printf("zaviltor %s\n", ZAVILTOR_VERSION);
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("hra nebere žádné argumenty, a dostala '%1'")
                   .arg(parser.positionalArguments().first()));
}

} // namespace zaviltor
