#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;
class QWindow;

// Works around qt64-dialog-protocol, kwin-wayland-focus-behind-box (docs/workarounds.md).

namespace zaviltor {

// Where a box goes and how it stays with the window it blocks, for each
// kind of platform.

// Expects a modal box not yet shown, the window it blocks (or none) and the
// screen's available area. Where the program places its windows, centres the
// box on the screen, and on X11 brings it back where the window manager
// focuses the window it blocks. Where the compositor does, has the compositor told that
// the box is modal, where Qt or the game's Wayland module can tell it, and
// has the box brought back in front when the window is activated. Returns
// what brings it back, which lives as long as the box, or null where the
// program places its windows.
class KeptInFront;
KeptInFront* keepWithWindow(QDialog& box, QWidget* window, const QRect& screen);

// Centres a box, frame included, on the screen as it is shown, when its size
// is final. Its frame is known only once it is on screen: the window's own
// stands in for it.
class CentredOnScreen : public QObject {
public:
    // Expects the box, the window it belongs to (or none) and the screen's
    // available area; lives as long as the box.
    CentredOnScreen(QDialog& box, const QWidget* window, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* m_window;
    QRect m_screen;
};

// Brings a box back in front of the window it blocks whenever that window
// becomes active while the box is up, where the compositor might focus the
// window behind its box: it asks for the box to be activated (Qt sends
// xdg-activation's request) and asks again while the window stays active,
// or, where the compositor offers no way to ask, closes the box to have it
// opened again at once, a new dialog of the active window. A box maximised
// or made full screen, which Qt's own caption bar on Wayland offers, is put
// back to its own size.
class KeptInFront : public QObject {
public:
    // What brings the box back in front when the window it blocks becomes
    // active: nothing (the compositor keeps it there), the compositor asked
    // to activate it, or its opening again.
    enum class BringBack { Never, ByActivation, ByReopening };
    // Asks for the box's window to be activated.
    using Activate = std::function<void(QWindow& box)>;

    // Expects the box, the window it blocks (or none), how the box is brought
    // back and, for ByActivation, what asks for it (by default Qt's
    // QWindow::requestActivate); lives as long as the box.
    KeptInFront(QDialog& box, QWidget* window, BringBack bringBack, Activate activate = {});

    // Returns whether the box was closed to be opened again, and forgets it.
    bool takeReopening();

    // The focus has moved to that window (or to none): the box's own marks
    // it as having been active; the blocked window's, while the box is up
    // and has once been active, brings the box back.
    void focusMoved(QWindow* focused);
    // The box's window has that state: a box maximised or made full screen
    // is put back to its own size.
    void stateChanged(Qt::WindowState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog& m_box;
    QPointer<QWidget> m_window;
    const BringBack m_bringBack;
    const Activate m_activate;
    QTimer m_askAgain;
    bool m_watching = false;
    bool m_wasActive = false;
    bool m_reopening = false;
};

} // namespace zaviltor
