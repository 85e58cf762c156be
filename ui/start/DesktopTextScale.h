#pragma once

namespace zaviltor {

// Expects to be called before the application is created. Where the desktop
// is GNOME, whose text size (Large Text, org.gnome.desktop.interface's
// text-scaling-factor, read from dconf) Qt does not follow, and the player
// has set no scale of their own (QT_SCALE_FACTOR, which wins), scales the
// whole window and its boxes by that factor, as QT_SCALE_FACTOR does, so
// that the form keeps its proportions. Returns the factor it applied: 1
// where it applied none.
double followDesktopTextScale();

} // namespace zaviltor
