#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QDialog;
class QWidget;

// Works around kwin-x11-focus-stealing (docs/workarounds.md).

namespace zaviltor {

// Keeps a box active on X11 where the window manager focuses the window the
// box blocks. kwin_x11 5.27 does, after a click on a field of the window: Qt
// then asks it, as an application asks, to activate the box instead, which
// it lets go, and the window stays active below its inactive box. Keys still
// reach the box, but Qt, which passed the focus on to the box, hears of no
// focus when the box goes, the X server's focus being on the window already:
// Qt then counts no window active, and assistive technology hears of no
// focus.
class X11BoxFocus : public QObject, public QAbstractNativeEventFilter {
public:
    // Expects the box, not yet shown, and the window it blocks; lives as
    // long as the box. Does nothing on other platforms.
    X11BoxFocus(QDialog& box, QWidget& window);
    ~X11BoxFocus() override;
    X11BoxFocus(const X11BoxFocus&) = delete;
    X11BoxFocus& operator=(const X11BoxFocus&) = delete;

    // While the box is up, the window manager's focus on the window it
    // blocks brings the box back: its activation is asked for again, as the
    // player's own doing.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    QDialog& m_box;
    QWidget& m_window;
    bool m_installed = false;
};

} // namespace zaviltor
