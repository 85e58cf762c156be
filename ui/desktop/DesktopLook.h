#pragma once

namespace zaviltor {

// What the desktop asks of the game's look: GNOME's text size, and the style
// the desktop prefers (dark or light) and whether it asks for high contrast.
struct DesktopLook {
    enum class Scheme { NoPreference, Dark, Light };

    // GNOME's text-scaling-factor, within GNOME's bounds; 1 elsewhere.
    double textScale = 1.0;
    Scheme scheme = Scheme::NoPreference;
    bool highContrast = false;

    friend bool operator==(const DesktopLook&, const DesktopLook&) = default;
};

} // namespace zaviltor
