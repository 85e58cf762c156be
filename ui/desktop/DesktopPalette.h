#pragma once

#include "DesktopLook.h"

#include <QPalette>

namespace zaviltor {

// Expects the palette the platform gives (its theme's, or Qt's own) and what
// the desktop asks; returns the palette to draw with: the platform's where it
// already fits (a dark one where dark is asked, as KDE's Breeze Dark gives,
// or any where nothing is asked), else a dark or a light one like GNOME's
// Adwaita, or one of high contrast. The colours the window fixes itself (the
// title's olive, the counts' red) are the widgets' own and stay as they are;
// every palette here keeps them readable, at least 3 to 1 against the form's
// face, as large text needs.
QPalette desktopPalette(const QPalette& platform, DesktopLook::Scheme scheme, bool highContrast);

} // namespace zaviltor
