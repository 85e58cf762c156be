#pragma once

namespace zaviltor {

// The game's command line is Qt's own: every option Qt's application takes
// (QtOptions.h), and the game's --help and --version; nothing else.

// Expects main's arguments, before the application is created, and reads
// them without changing them. Prints the help (--help, -h, --help-all) or
// the version (--version, -v) to standard output and exits with code 0 (1
// where they cannot be written); names an argument that Qt takes on no
// platform on standard error and exits with code 2; returns otherwise.
// None of these needs a display. The game's own texts are Czech, Qt's in
// the desktop's language where Qt has a translation.
void handleCommandLine(int argc, char** argv);

// Expects the arguments as the application has left them, once it is
// created; returns whether Qt has taken them all, and otherwise names the
// first it left (an X11 option on another platform) on standard error. The
// start is then to end with exit code 2.
bool qtTookEveryArgument(int argc, char** argv);

} // namespace zaviltor
