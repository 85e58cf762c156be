#pragma once

class QWidget;
class QWindow;

namespace zaviltor {

// The Wayland protocols the game speaks itself about its boxes (GNOME's
// gtk_shell1 and xdg-activation), in a module of their own that the game
// loads only on Wayland, so that it starts on X11 without libwayland-client.
// The operations are those of CompositorModality.h, which calls them.
struct WaylandModality {
    bool (*knowsModality)();
    bool (*activatesOnRequest)();
    void (*activateOnBehalfOf)(QWindow& box, QWindow& active);
    void (*declareModalWhenShown)(QWidget& box);
};

} // namespace zaviltor

// The module's one exported function, looked up by this name: returns its
// operations, which live as long as the module.
#define ZAVILTOR_WAYLAND_MODALITY_ENTRY "zaviltorWaylandModality"
extern "C" const zaviltor::WaylandModality* zaviltorWaylandModality();
