// Every option the game's help lists as Qt's own is one that Qt takes: given
// all of them at once, with a value each that works, Qt's application takes
// every one out of the arguments it is handed. Run on X11 (xcb), whose
// platform takes the X11 options: tests/support/xsession.py gives it an X
// server.
#include "start/CommandLine.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

int main(int, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display) {
        std::fprintf(stderr, "qt_options: no X display to run on\n");
        return 1;
    }
    // A value for each option that takes one, which Qt accepts.
    const std::map<std::string, std::string> values = {{"platform", "xcb"},
                                                       {"platformpluginpath", "/nonexistent"},
                                                       {"platformtheme", "xdg"},
                                                       {"plugin", "nonexistent"},
                                                       {"qwindowgeometry", "100x100+0+0"},
                                                       {"qwindowicon", "/nonexistent.png"},
                                                       {"qwindowtitle", "Zaviltor"},
                                                       {"session", "zaviltor-test"},
                                                       {"style", "Fusion"},
                                                       {"stylesheet", "/dev/null"},
                                                       {"display", display},
                                                       {"geometry", "100x100+0+0"},
                                                       {"name", "zaviltor"},
                                                       {"title", "Zaviltor"},
                                                       {"visual", "TrueColor"}};
    std::vector<std::string> given = {argv[0]};
    for (const zaviltor::QtOption& option : zaviltor::qtOptions()) {
        given.push_back(std::string("-") + option.name);
        if (option.value) {
            const auto value = values.find(option.name);
            if (value == values.end()) {
                std::fprintf(stderr, "qt_options: no value to give -%s\n", option.name);
                return 1;
            }
            given.push_back(value->second);
        }
    }
    std::vector<char*> arguments;
    for (std::string& argument : given)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    int count = static_cast<int>(given.size());
    {
        QApplication app(count, arguments.data());
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            std::fprintf(stderr, "qt_options: running on %s, not xcb\n",
                         qPrintable(QGuiApplication::platformName()));
            return 1;
        }
    }
    std::printf("qt_options: %zu of the help's Qt options given (%zu arguments), %d left:",
                zaviltor::qtOptions().size(), given.size() - 1, count - 1);
    for (int i = 1; i < count; ++i)
        std::printf(" %s", arguments[static_cast<std::size_t>(i)]);
    std::printf("\n");
    return count == 1 ? 0 : 1;
}
