#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;
class QWindow;

namespace zaviltor {

// Where a box goes and how it stays there, for each kind of platform.

// Returns whether windows are placed by the compositor rather than by the
// program: Qt's Wayland platforms (wayland, wayland-egl, wayland-brcm...).
bool placedByCompositor();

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

// Keeps a box in front of the window it blocks on Wayland, and the size it
// has, where that is the compositor's to do and a compositor may not. A
// compositor that is not told that the box is modal may focus whatever is
// clicked, even the window behind the box, and activate the window when its
// caption bar is dragged (KWin 5 does both; Weston keeps a window's dialog
// focused by itself). Where it is not told, whenever the window becomes
// active while the box is up, the box is brought back: where the compositor
// lets a program pass the focus between its own windows (xdg-activation),
// the active window asks it to activate the box, and asks again for as long
// as the window stays active (KWin activates nothing while it moves a
// window); elsewhere the box is closed and opened again at once, a new
// dialog of the active window, which the compositor shows in front of it
// and focuses. A box maximised, by the buttons that Qt's own caption bar
// draws on every window, is put back to its own size wherever. X11 window
// managers keep a modal dialog in front of its window themselves, and offer
// it no such buttons.
class KeptInFront : public QObject {
public:
    // What brings the box back in front when the window it blocks becomes
    // active: nothing (the compositor keeps it there), the compositor asked
    // to activate it, or its opening again.
    enum class BringBack { Never, ByActivation, ByReopening };
    // Asks the compositor, on behalf of the active window, to activate the box.
    using Activate = std::function<void(QWindow& box, QWindow& window)>;

    // Expects the box, the window it blocks (or none), how the box is brought
    // back and, for ByActivation, what asks for it; lives as long as the box.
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
