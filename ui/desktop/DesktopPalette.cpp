#include "DesktopPalette.h"

#include <QColor>

namespace zaviltor {

namespace {

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

struct Colours {
    QColor window, windowText, base, alternateBase, text, button, buttonText, light, mid, dark,
        shadow, highlight, highlightedText, link, placeholder, disabledText;
};

QPalette paletteOf(const Colours& c)
{
    QPalette palette(c.buttonText, c.button, c.light, c.dark, c.mid, c.text, c.windowText.lighter(),
                     c.base, c.window);
    const auto all = [&palette](QPalette::ColorRole role, const QColor& colour) {
        palette.setColor(QPalette::All, role, colour);
    };
    all(QPalette::WindowText, c.windowText);
    all(QPalette::AlternateBase, c.alternateBase);
    all(QPalette::Midlight, c.mid.lighter(115));
    all(QPalette::Shadow, c.shadow);
    all(QPalette::Highlight, c.highlight);
    all(QPalette::HighlightedText, c.highlightedText);
    all(QPalette::Link, c.link);
    all(QPalette::LinkVisited, c.link.darker(120));
    all(QPalette::ToolTipBase, c.button);
    all(QPalette::ToolTipText, c.buttonText);
    all(QPalette::PlaceholderText, c.placeholder);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    return palette;
}

// GNOME's dark style (Adwaita's dark colours): the form's face #242424,
// against which the title's olive reads 3.7 to 1 and the counts' red 3.9;
// the fields lighter than the face, as Adwaita fills its entries, so that
// they stand out where a frame of the face's darker shade would not.
QPalette darkPalette()
{
    return paletteOf({QColor(0x24, 0x24, 0x24), Qt::white, QColor(0x36, 0x36, 0x36),
                      QColor(0x3c, 0x3c, 0x3c), Qt::white, QColor(0x3a, 0x3a, 0x3a), Qt::white,
                      QColor(0x4a, 0x4a, 0x4a), QColor(0x30, 0x30, 0x30), QColor(0x14, 0x14, 0x14),
                      Qt::black, QColor(0x35, 0x84, 0xe4), Qt::white, QColor(0x62, 0xa0, 0xea),
                      QColor(0x9a, 0x9a, 0x9a), QColor(0x80, 0x80, 0x80)});
}

// Adwaita's light colours, where light is asked and the platform's palette
// is dark.
QPalette lightPalette()
{
    return paletteOf({QColor(0xfa, 0xfa, 0xfa), QColor(0x24, 0x24, 0x24), Qt::white,
                      QColor(0xf4, 0xf4, 0xf4), QColor(0x24, 0x24, 0x24), QColor(0xef, 0xef, 0xef),
                      QColor(0x24, 0x24, 0x24), Qt::white, QColor(0xc0, 0xc0, 0xc0),
                      QColor(0x9a, 0x9a, 0x9a), QColor(0x76, 0x76, 0x76), QColor(0x35, 0x84, 0xe4),
                      Qt::white, QColor(0x1a, 0x5f, 0xb4), QColor(0x77, 0x77, 0x77),
                      QColor(0x90, 0x90, 0x90)});
}

// High contrast: black on white, or white on black where dark is asked;
// every line around a control in the text's own colour.
QPalette highContrastPalette(bool dark)
{
    const QColor face = dark ? Qt::black : Qt::white;
    const QColor ink = dark ? Qt::white : Qt::black;
    return paletteOf({face, ink, face, face, ink, face, ink, ink, ink, ink, ink,
                      dark ? QColor(0xff, 0xff, 0x00) : QColor(0x1a, 0x5f, 0xb4),
                      dark ? Qt::black : Qt::white,
                      dark ? QColor(0x99, 0xc1, 0xf1) : QColor(0x1a, 0x5f, 0xb4),
                      dark ? QColor(0xcc, 0xcc, 0xcc) : QColor(0x33, 0x33, 0x33),
                      dark ? QColor(0xaa, 0xaa, 0xaa) : QColor(0x55, 0x55, 0x55)});
}

} // namespace

QPalette desktopPalette(const QPalette& platform, DesktopLook::Scheme scheme, bool highContrast)
{
    using Scheme = DesktopLook::Scheme;
    if (highContrast)
        return highContrastPalette(scheme == Scheme::Dark
                                   || (scheme == Scheme::NoPreference && isDark(platform)));
    if (scheme == Scheme::Dark && !isDark(platform))
        return darkPalette();
    if (scheme == Scheme::Light && isDark(platform))
        return lightPalette();
    return platform;
}

} // namespace zaviltor
