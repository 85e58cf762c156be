#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zaviltor {

// The options that Qt's application takes out of the arguments it is handed,
// as Qt 6 takes them: each pass of its start goes through the arguments in
// turn and takes its own, with one or two dashes (-platform, --platform).

// When in Qt's start an option is taken, and where.
enum class QtPass {
    Core,      // QCoreApplication
    Platform,  // QGuiApplication, before the platform is loaded
    XcbPlugin, // the X11 platform plugin (xcb), where it is the one loaded
    Gui,       // QGuiApplication, once the platform is loaded
    Widgets,   // QApplication
};

// What an option takes after its name.
enum class QtValue {
    None,           // nothing: -reverse
    Next,           // the next argument, and is taken even as the last one: -platform xcb
    NextIfAny,      // the next argument; as the last one, it is left: -session id
    AttachedOrNext, // "=value" in the same argument, or the next one if any: -style=Fusion
};

struct QtOption {
    std::string_view name; // without its dash
    QtPass pass;
    QtValue value;
    // Taken only where the platform is X11: in the platform pass, where the
    // platform named so far is xcb (the X11 aliases); in the plugin's pass,
    // where xcb is loaded.
    bool x11Only;
    // The name of its value and what it does, in Czech, for the help; an
    // option without a description is taken but not listed (Qt's obsolete
    // and test options).
    const char* valueName;
    const char* description;
};

// Returns every option Qt 6's application takes on X11 and on Wayland, in
// the order of Qt's own help.
std::span<const QtOption> qtOptions();

// Expects arguments without the program's name, and whether the platform
// is X11: named so (or by default) before Qt looks at its options, and
// loaded. Returns the arguments Qt's application leaves for the program,
// in their order, as its passes take theirs. Throws nothing but what
// allocation throws.
std::vector<std::string> leftByQt(std::vector<std::string> arguments, bool x11);

} // namespace zaviltor
