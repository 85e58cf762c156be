#pragma once

class QWidget;
class QWindow;

namespace zaviltor {

// How a Wayland compositor learns that a box is modal to the window it
// blocks, so that it keeps the box in front, focuses the box at a click on
// the window, and lets it be neither minimised nor maximised: through
// xdg-dialog, which Qt speaks itself from 6.8 on, or through GNOME's
// gtk_shell1, which the game's Wayland module speaks (wayland/), loaded at
// the first call on Wayland and never elsewhere.

// Returns whether the compositor is told that a box is modal. Asks the
// compositor which protocols it offers once, at the first call; false off
// Wayland and where it offers neither that Qt or the module speaks.
bool compositorKnowsModality();

// Returns whether the compositor, not told that a box is modal, lets the
// window a box blocks pass the focus to the box (xdg-activation).
bool compositorActivatesOnRequest();

// Expects a shown box and the active window it blocks; asks the compositor,
// on behalf of that window, to activate the box. Does nothing where the
// compositor is told that boxes are modal or offers no xdg-activation.
void activateOnBehalfOf(QWindow& box, QWindow& active);

// Expects a modal box before it is first shown; each time it is shown,
// tells the compositor through gtk_shell1 that it is modal, where that is
// how this compositor is told. Does nothing elsewhere.
void declareModalWhenShown(QWidget& box);

} // namespace zaviltor
