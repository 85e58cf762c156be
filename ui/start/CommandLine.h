#pragma once

namespace zaviltor {

// Expects main's arguments, before the application is created; returns when
// the game should start, with Qt's own options (-platform, -style and the
// rest) left for the application to take. Prints the help (--help, -h) or the
// version (--version, -v) to standard output and exits with code 0, or names
// an unknown option or an argument the game does not take on standard error
// and exits with code 2; none of these needs a display.
void handleCommandLine(int argc, char** argv);

} // namespace zaviltor
