#pragma once

#include <QString>

namespace zaviltor {

// Shows the text in a modal box titled with the application title, centred on
// the screen, with one button "OK" that Enter and Esc press as well; returns
// once the player has closed it.
void showMessageBox(const QString& text);

// Shows an error's message as the error box does: with the error icon, and a
// full stop appended by withFullStop; returns once the player has closed it.
void showErrorBox(const QString& message);

// Returns the message with a full stop appended when it is not empty and its
// last character sorts after the full stop.
QString withFullStop(const QString& message);

} // namespace zaviltor
