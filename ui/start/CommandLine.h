#pragma once

#include <span>

namespace zaviltor {

// An option Qt's application takes itself: its name, the name of its value
// (or none), and what it does, in Czech.
struct QtOption {
    const char* name;
    const char* value;
    const char* description;
};

// Returns the options the game's help lists as Qt's own: those of
// QGuiApplication, QApplication and the X11 platform that Qt 6 takes.
std::span<const QtOption> qtOptions();

// Expects main's arguments, before the application is created; returns when
// the game should start, with Qt's own options (-platform, -style and the
// rest) left for the application to take. Prints the help (--help, -h) or the
// version (--version, -v) to standard output and exits with code 0, or names
// an unknown option or an argument the game does not take on standard error
// and exits with code 2; none of these needs a display. The game's own texts
// are Czech, Qt's in the desktop's language where Qt has a translation.
void handleCommandLine(int argc, char** argv);

} // namespace zaviltor
