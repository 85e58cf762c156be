#pragma once

class QWidget;

namespace zaviltor {

// The game's icon at the sizes a caption bar or task switcher asks for; the
// menu's larger icons come from the installed icon theme.

// Expects a QApplication; makes the 32-pixel icon MAINICON, compiled in and
// read without Qt's image plugins, the application's window icon.
void setWindowIcon();

// Adds the icon's other sizes to the application's window icon; for after
// the window is shown, as reading them costs start-up time.
void addIconSizes();

// Expects the main window before it is shown; adds the icon's other sizes
// once it has painted its first frame, so that the player sees the window
// without waiting for them.
void addIconSizesAfterFirstFrame(QWidget& window);

} // namespace zaviltor
