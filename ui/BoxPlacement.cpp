#include "BoxPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <utility>

namespace zaviltor {

namespace {

// How often a window still active in its box's place asks again for the box.
constexpr std::chrono::milliseconds askAgainAfter{200};

} // namespace

bool placedByCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CentredOnScreen::CentredOnScreen(QDialog& box, const QWidget* window, const QRect& screen)
    : QObject(&box)
    , m_window(window)
    , m_screen(screen)
{
    box.installEventFilter(this);
}

bool CentredOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* box = static_cast<QWidget*>(watched);
        // Until the platform knows a window's frame, a move places the
        // window's inside, and the frame is the window manager's to add.
        const QMargins own = box->windowHandle() ? box->windowHandle()->frameMargins() : QMargins();
        const bool frameKnown = !own.isNull();
        QMargins frame = own;
        if (!frameKnown && m_window && m_window->windowHandle())
            frame = m_window->windowHandle()->frameMargins();
        const QSize size = box->size().grownBy(frame);
        QPoint topLeft = m_screen.center() - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
        if (!frameKnown)
            topLeft += QPoint(frame.left(), frame.top());
        box->move(topLeft);
    }
    return false;
}

KeptInFront::KeptInFront(QDialog& box, QWidget* window, BringBack bringBack, Activate activate)
    : QObject(&box)
    , m_box(box)
    , m_window(window)
    , m_bringBack(bringBack)
    , m_activate(std::move(activate))
{
    box.installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeptInFront::focusMoved);
    m_askAgain.setInterval(askAgainAfter);
    connect(&m_askAgain, &QTimer::timeout, this, [this] {
        if (m_box.isVisible() && m_box.windowHandle() && m_window && m_window->windowHandle())
            m_activate(*m_box.windowHandle(), *m_window->windowHandle());
        else
            m_askAgain.stop();
    });
}

bool KeptInFront::takeReopening()
{
    return std::exchange(m_reopening, false);
}

bool KeptInFront::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_watching && m_box.windowHandle()) {
        m_watching = true;
        // Queued: the caption bar is still in the middle of its own change.
        connect(m_box.windowHandle(), &QWindow::windowStateChanged, this, &KeptInFront::stateChanged,
                Qt::QueuedConnection);
    }
    return false;
}

// A box is brought back only once it has been active: a window that takes
// the focus as the box first comes up, before the compositor has focused
// the box, does not close it. From then on every activation of the window
// brings the box back, even when a reopened box came back inactive last
// time (the compositor focused the window again, as it does while the
// window is dragged).
void KeptInFront::focusMoved(QWindow* focused)
{
    m_askAgain.stop();
    if (focused && focused == m_box.windowHandle()) {
        m_wasActive = true;
        return;
    }
    if (m_bringBack == BringBack::Never || !m_wasActive || !focused || !m_window
        || focused != m_window->windowHandle() || !m_box.isVisible() || !m_box.windowHandle())
        return;
    if (m_bringBack == BringBack::ByActivation) {
        m_activate(*m_box.windowHandle(), *focused);
        m_askAgain.start();
    } else {
        m_reopening = true;
        m_box.reject();
    }
}

void KeptInFront::stateChanged(Qt::WindowState state)
{
    if ((state == Qt::WindowMaximized || state == Qt::WindowFullScreen) && m_box.windowHandle())
        m_box.windowHandle()->setWindowStates(Qt::WindowNoState);
}

} // namespace zaviltor
