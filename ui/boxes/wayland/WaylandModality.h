#pragma once

class QWidget;

// Works around qt64-dialog-protocol (docs/workarounds.md).

namespace zaviltor {

// What the game's Wayland module does for its boxes under a Qt that does not
// declare a modal window modal to the compositor itself (Qt before 6.8): it
// speaks GNOME's gtk_shell1 for them. It lives in a module of its own that
// the game loads only on Wayland, so that the game starts on X11 without
// libwayland-client, and only under the very Qt it was built against, whose
// private platform interface it reaches Qt's Wayland connection through.
struct WaylandModality {
    // The version of Qt the module was built against (QT_VERSION_STR). It
    // comes first, so that a game may read it whatever else has changed.
    const char* qtVersion;
    // Asks the compositor which protocols it offers, where it has not yet
    // answered, waiting at most a second; returns why the module cannot be
    // used now, or null. Called at each box: a compositor that did not
    // answer in time is asked again at the next.
    const char* (*fault)();
    // Returns whether the compositor is told through gtk_shell1 that a box
    // is modal.
    bool (*knowsModality)();
    // Returns whether the compositor offers xdg-activation, through which
    // Qt passes the focus from one of the game's windows to another.
    bool (*activatesOnRequest)();
    // Expects a modal box before it is first shown; each time it is shown,
    // tells the compositor through gtk_shell1 that it is modal, where that
    // is how this compositor is told. Does nothing elsewhere.
    void (*declareModalWhenShown)(QWidget& box);
};

} // namespace zaviltor

// The module's one exported function, looked up by this name: returns its
// operations, which live as long as the module.
#define ZAVILTOR_WAYLAND_MODALITY_ENTRY "zaviltorWaylandModality"
extern "C" const zaviltor::WaylandModality* zaviltorWaylandModality();
