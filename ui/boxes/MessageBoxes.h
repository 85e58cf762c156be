#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace zaviltor {

// How much wider than its caption a box is at the least, in lines of its
// text: room for the icon and the three buttons that caption bars draw beside
// a caption, some three lines each.
inline constexpr int CaptionRoomLines = 12;

// Expects the window the box belongs to (or none) and its text; shows the text
// in a modal box titled with the application title, with one button "OK" that
// Enter and Esc press as well, and returns once the player has closed it. The
// box is the window's own dialog: kept above it and raised with it, with no
// button to minimise or maximise it, centred on the screen where the platform
// lets a program place its windows (X11) and placed by the compositor over the
// window where it does not (Wayland).
void showMessageBox(QWidget* window, const QString& text);

// Shows an error's message as the error box does: as showMessageBox, with the
// error icon and a full stop appended by withFullStop.
void showErrorBox(QWidget* window, const QString& message);

// Shows a warning that is no outcome of the game, as showMessageBox does, with
// the warning icon.
void showWarningBox(QWidget* window, const QString& text);

// Shows the game's help, as showMessageBox does, wrapped wider than half the
// screen's width where the screen is too low for it whole otherwise.
void showHelpBox(QWidget* window, const QString& text);

// Expects a factor; the boxes are drawn at that scale of the desktop's font
// from now on (1 as the desktop has it), and a box that is open is made
// again at it, its focus on OK.
void setBoxTextScale(qreal scale);

// Makes the box that is open, if any, again, as it is made now: where Qt's
// own scale has changed under it.
void redrawOpenBox();

// The accessible faces of the boxes, for QAccessible::installFactory: errors
// and warnings are alerts.
QAccessibleInterface* boxAccessibleFactory(const QString& className, QObject* object);

// Returns the message with a full stop appended when it is not empty and its
// last character sorts after the full stop.
QString withFullStop(const QString& message);

} // namespace zaviltor
