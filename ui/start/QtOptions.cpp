/*
 * Works out which arguments Qt's application would take, without creating one. A table gives each
 * option's pass, the way it takes its value and whether it needs X11. leftByQt runs the passes in
 * turn over one vector, so an argument that an earlier pass took as a value is gone before a later
 * pass looks. The passes share the x11 flag: a platform option changes it for the rest of its pass
 * and for the choice of whether the X11 plugin's pass runs.
 */
#include "QtOptions.h"

#include <iterator>

namespace zaviltor {

namespace {

using enum QtPass;
using enum QtValue;

// Names carry no dash, and valueName is null just where the option takes no value. The aliases
// geometry, icon and title belong to the platform pass, so they depend on the platform named
// before them: after -platform wayland, -title x is left.
constexpr QtOption qtOptionList[] = {
    {"qmljsdebugger", Core, AttachedOrNext, false, "hodnota",
     "Zapne ladicí program QML a\u00A0JavaScriptu, například port:1234[,block]."},
    {"platform", Platform, Next, false, "modul[:volby]",
     "Zásuvný modul platformy, který hra použije: xcb (X11) nebo wayland, případně s\u00A0jeho "
     "volbami."},
    {"platformpluginpath", Platform, Next, false, "složka",
     "Složka, ve které Qt hledá zásuvné moduly platforem."},
    {"platformtheme", Platform, Next, false, "motiv", "Motiv platformy."},
    {"plugin", Gui, Next, false, "modul",
     "Další zásuvný modul, který Qt načte; volbu lze zadat víckrát."},
    {"qwindowgeometry", Platform, Next, false, "geometrie",
     "Velikost a\u00A0poloha hlavního okna v\u00A0zápisu X11, například 345x412+0+0."},
    {"qwindowicon", Platform, Next, false, "ikona", "Výchozí ikona oken."},
    {"qwindowtitle", Platform, Next, false, "titulek", "Titulek prvního okna."},
    {"reverse", Gui, None, false, nullptr, "Uspořádá okna zprava doleva."},
    {"session", Gui, NextIfAny, false, "sezení", "Obnoví hru z\u00A0dřívějšího sezení."},
    {"style", Gui, AttachedOrNext, false, "styl", "Styl ovládacích prvků, například Fusion."},
    {"stylesheet", Widgets, AttachedOrNext, false, "soubor",
     "Soubor s\u00A0šablonou stylů pro ovládací prvky."},
    {"widgetcount", Widgets, None, false, nullptr,
     "Při skončení vypíše, kolik ovládacích prvků zbylo."},
    {"testability", Gui, None, false, nullptr, nullptr},
    {"qdevel", Widgets, None, false, nullptr, nullptr},
    {"qdebug", Widgets, None, false, nullptr, nullptr},
    {"display", XcbPlugin, NextIfAny, true, "displej",
     "X11: displej, ke kterému se hra připojí místo displeje z\u00A0proměnné DISPLAY."},
    {"name", XcbPlugin, NextIfAny, true, "název",
     "X11: název instance okna, první část jeho třídy (WM_CLASS)."},
    {"nograb", XcbPlugin, None, true, nullptr,
     "X11: myš ani klávesnici nikdy nezachytí, ani mimo ladicí program."},
    {"dograb", XcbPlugin, None, true, nullptr,
     "X11: myš a\u00A0klávesnici zachytí, i\u00A0když hra běží v\u00A0ladicím programu."},
    {"visual", XcbPlugin, NextIfAny, true, "číslo", "X11: číslo vizuálu, který okna použijí."},
    {"geometry", Platform, Next, true, "geometrie", "X11: totéž co --qwindowgeometry."},
    {"icon", Platform, Next, true, "ikona", "X11: totéž co --qwindowicon."},
    {"title", Platform, Next, true, "titulek", "X11: totéž co --qwindowtitle."},
};

// The argument as a pass reads it: one of two leading dashes dropped.
std::string_view asRead(std::string_view argument)
{
    // A bare "--" becomes "-", which takePass finds too short for an option and leaves in place.
    return argument.size() > 1 && argument[0] == '-' && argument[1] == '-' ? argument.substr(1)
                                                                           : argument;
}

// One pass of Qt's start over the arguments, which takes its options out of
// them. In the platform pass, a -platform names the platform for the
// arguments after it; x11 says whether that is X11.
void takePass(std::vector<std::string>& arguments, QtPass pass, bool& x11)
{
    std::vector<std::string> left;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = asRead(arguments[i]);
        const bool last = i + 1 == arguments.size();
        bool taken = false;
        for (const QtOption& option : qtOptionList) {
            if (option.pass != pass || (option.x11Only && !x11) || argument.size() < 2
                || argument[0] != '-')
                continue;
            const std::string_view name = argument.substr(1);
            // The '=' must follow the name directly: -stylesheet=a.qss is not taken for style, as
            // an 's' stands there, and stays for the widgets pass.
            if (option.value == AttachedOrNext && name.size() > option.name.size()
                && name.substr(0, option.name.size()) == option.name
                && name[option.name.size()] == '=') {
                taken = true;
                break;
            }
            if (name != option.name)
                continue;
            switch (option.value) {
            case None: taken = true; break;
            case Next:
                taken = true;
                if (!last) {
                    ++i;
                    // Only the start is compared, so xcb with plugin options after it counts as
                    // X11 too. With several -platform options the last one decides.
                    if (option.name == "platform")
                        x11 = std::string_view(arguments[i]).substr(0, 3) == "xcb";
                }
                break;
            case NextIfAny:
            case AttachedOrNext:
                // As the last argument the option has no value to take, so taken stays false and
                // the option is kept.
                if (!last) {
                    taken = true;
                    ++i;
                }
                break;
            }
            break;
        }
        // i has moved on to a value only where taken is true, so here it still points at the
        // argument that was read.
        if (!taken)
            left.push_back(std::move(arguments[i]));
    }
    arguments = std::move(left);
}

} // namespace

std::span<const QtOption> qtOptions() { return qtOptionList; }

std::vector<std::string> leftByQt(std::vector<std::string> arguments, bool x11)
{
    // The order decides who gets a value: on X11, -title -style x loses -title and -style in the
    // platform pass, and the Gui pass sees only x.
    for (const QtPass pass : {Core, Platform, XcbPlugin, Gui, Widgets}) {
        // The X11 plugin's pass runs only where X11's plugin is the one loaded.
        if (pass == XcbPlugin && !x11)
            continue;
        takePass(arguments, pass, x11);
    }
    return arguments;
}

} // namespace zaviltor
