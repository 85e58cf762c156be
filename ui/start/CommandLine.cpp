#include "CommandLine.h"

#include "QtOptions.h"
#include "QtTranslation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zaviltor {

namespace {

enum class GameOption { None, Help, Version };

GameOption gameOption(std::string_view argument)
{
    for (const std::string_view help : {"-h", "-help", "--help", "-help-all", "--help-all"})
        if (argument == help)
            return GameOption::Help;
    for (const std::string_view version : {"-v", "-version", "--version"})
        if (argument == version)
            return GameOption::Version;
    return GameOption::None;
}

// Qt's option of that name as an argument spells it ("-style", "--style",
// "-style=Fusion"), or null.
const QtOption* qtOptionNamed(std::string_view argument)
{
    if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-')
        argument.remove_prefix(1);
    if (argument.empty() || argument[0] != '-')
        return nullptr;
    argument.remove_prefix(1);
    argument = argument.substr(0, argument.find('='));
    const auto options = qtOptions();
    const auto found = std::find_if(
        options.begin(), options.end(),
        [argument](const QtOption& option) { return option.name == argument; });
    return found == options.end() ? nullptr : &*found;
}

// Writes the text to standard output, or says why it cannot and exits with
// code 1.
void print(const QByteArray& text, const char* what)
{
    errno = 0;
    if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout)
            != static_cast<std::size_t>(text.size())
        || std::fflush(stdout) != 0) {
        const int fault = errno;
        std::fprintf(stderr, "zaviltor: %s nelze vypsat: %s\n", what,
                     fault ? std::strerror(fault) : "chyba zápisu");
        std::exit(1);
    }
}

[[noreturn]] void printHelp()
{
    // An application without a display, for Qt's translation and for the
    // program's name in the help; it is handed the program's name alone, so
    // that it takes none of the arguments.
    std::string name = "zaviltor";
    char* arguments[] = {name.data(), nullptr};
    int count = 1;
    QCoreApplication app(count, arguments);
    installQtTranslation(app);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zřeď smyšlenou kyselinu v\u00A0poměru 7\u00A0:\u00A03, než vybuchne."));
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Vypíše tuto nápovědu a\u00A0skončí.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Vypíše verzi hry a\u00A0skončí.")));
    for (const QtOption& option : qtOptions()) {
        if (!option.description)
            continue;
        QCommandLineOption qt(QString::fromUtf8(option.name.data(), qsizetype(option.name.size())),
                              QString::fromUtf8(option.description));
        if (option.valueName)
            qt.setValueName(QString::fromUtf8(option.valueName));
        parser.addOption(qt);
    }
    print(parser.helpText().toLocal8Bit(), "nápovědu");
    std::exit(0);
}

// Says that an argument is not the game's, and how to see which are.
void refuse(const std::string& argument, const char* platform = nullptr)
{
    const QtOption* option = qtOptionNamed(argument);
    std::string why;
    if (argument.empty() || argument[0] != '-')
        why = "hra nepřijímá žádné argumenty, dostala však „" + argument + "“";
    else if (option && option->x11Only && platform)
        why = "volbu „" + argument
            + "“ přijímá jen platforma X11 (xcb), hra však běží na platformě „" + platform + "“";
    else if (option && option->value == QtValue::None)
        why = "volba „" + argument.substr(0, argument.find('=')) + "“ nepřijímá žádnou hodnotu";
    else if (option && argument.find('=') != std::string::npos)
        why = "hodnotu volby „" + argument.substr(0, argument.find('='))
            + "“ napiš za mezeru, ne za „=“";
    else if (option)
        why = "u\u00A0volby „" + argument + "“ chybí hodnota";
    else
        why = "neznámá volba „" + argument + "“";
    std::fprintf(stderr, "zaviltor: %s\nVolby vypíše „zaviltor --help“.\n", why.c_str());
}

} // namespace

void handleCommandLine(int argc, char** argv)
{
    // The game takes no arguments of its own but these; a plain start
    // reads nothing.
    if (argc <= 1)
        return;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // What Qt will leave, on X11 and elsewhere: the game's options are
    // those Qt leaves on both (a value of Qt's option is Qt's). Where Qt
    // leaves the same on both, the first is refused before any display is
    // needed; where the platform decides (an X11 option), the application
    // will tell, once it has taken its own.
    const std::vector<std::string> x11 = leftByQt(arguments, true);
    const std::vector<std::string> other = leftByQt(arguments, false);
    const auto leftOnBoth = [&x11](const std::string& argument) {
        return std::find(x11.begin(), x11.end(), argument) != x11.end();
    };
    for (const std::string& argument : other) {
        if (!leftOnBoth(argument))
            continue;
        switch (gameOption(argument)) {
        case GameOption::Help: printHelp();
        case GameOption::Version:
            print(QByteArray("zaviltor " ZAVILTOR_VERSION "\n"), "verzi");
            std::exit(0);
        case GameOption::None: break;
        }
    }
    if (x11 == other && !other.empty()) {
        refuse(other.front());
        std::exit(2);
    }
}

bool qtTookEveryArgument(int argc, char** argv)
{
    if (argc <= 1)
        return true;
    refuse(argv[1], qPrintable(QGuiApplication::platformName()));
    return false;
}

} // namespace zaviltor
