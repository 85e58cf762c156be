#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <memory>

namespace zaviltor {

// Returns the application title for an executable's path: its file name without
// the directory and without everything from the first full stop on, every
// character after the first lower-cased ("/opt/GAME.EXE" gives "Game").
QString applicationTitle(const QString& executablePath);

// Reads the command line (handleCommandLine), then creates the application
// with its title and icon and the fonts the window needs; where Qt's
// application leaves an argument it did not take, names it and ends the
// process with exit code 2. Where it cannot
// start (no display, no platform plugin, or a display, a session bus or a
// session manager that answers nothing for 20 seconds of the start) it says
// why in one line on standard error and ends the process with exit code 1.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv);

class TForm2;

// Expects the application made by createApplication and its window; reads
// the desktop's settings of the game's look (DesktopSettings: GNOME's text
// size, the preferred colour scheme and contrast) and has the window, its
// boxes and the palette follow them while the game runs. The text size is
// followed where the player has set no scale of their own (QT_SCALE_FACTOR
// wins), and not on X11 where Qt scales the window already by the X server's
// DPI, which GNOME's settings daemon makes of the text size.
void followTheDesktop(TForm2& window);

// Gives the running application its title, the 32-pixel icon MAINICON, the
// fonts it needs and the accessible faces of the game's own widgets (the
// text fields, the boxes and the announcer); createApplication calls it.
void setUpApplication();

} // namespace zaviltor
