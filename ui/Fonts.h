#pragma once

#include <QFont>

class QWidget;

namespace zaviltor {

// The window's fonts: families as the form designs them, or their installed
// stand-ins, sized in pixels.

// Expects a QApplication; adds the free stand-in for Tahoma that Wine's fonts
// hold, where they are installed, to the application's own fonts.
void addWindowFonts();

// Gives each widget under root, root included, that has the dynamic property
// "fontPixelSize" its font's family, or that family's installed stand-in, at
// that many pixels, scaled by the factor and rounded; leaves the others alone.
void applyPixelSizes(QWidget& root, qreal scale = 1.0);

// While it lives, the application's default font is the window's own (the
// desktop's, as Tahoma at 11 pixels), so that what Qt lays out before the
// form has set a widget's font loads no font engine the window never draws
// with; the desktop's font is put back when it ends. Expects a QApplication.
class WindowFontAsDefault {
public:
    WindowFontAsDefault();
    ~WindowFontAsDefault();
    WindowFontAsDefault(const WindowFontAsDefault&) = delete;
    WindowFontAsDefault& operator=(const WindowFontAsDefault&) = delete;

private:
    const QFont m_desktopFont;
};

} // namespace zaviltor
