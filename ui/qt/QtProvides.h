#pragma once

// What Qt gives from 6.8 on that the game makes up for itself under older Qt
// (Debian 12's 6.4), each named for what it gives: the one place that says
// which Qt gives it. docs/workarounds.md names, for each, what stands in for
// it and goes with Qt 6.4.

#include <QtGlobal>

// Qt's accessible announcements (QAccessibleAnnouncementEvent), which Qt's
// headers have from 6.8 on: decided as the game is built, for #if.
#define ZAVILTOR_QT_ANNOUNCES (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))

namespace zaviltor::qtProvides {

// Each returns whether the Qt the game runs under gives it, which may be a
// newer Qt than the one it was built with.

// Qt declares a modal window modal to a Wayland compositor itself
// (xdg-dialog's set_modal). The build leaves out the game's Wayland module
// by the same version (ui/CMakeLists.txt).
bool dialogProtocol();

// Qt's text faces name the line through a text (text-line-through-type).
bool lineThroughAttribute();

// Qt names its text fields' standard context-menu actions ("edit-paste").
bool namedMenuActions();

} // namespace zaviltor::qtProvides
