#include "BoxPlacement.h"

#include "X11BoxFocus.h"
#include "qt/QtProvides.h"
#include "wayland/WaylandModality.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLibrary>
#include <QMargins>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <utility>

namespace zaviltor {

namespace {

// How often a window still active in its box's place asks again for the box.
constexpr std::chrono::milliseconds askAgainAfter{200};

#ifdef ZAVILTOR_WAYLAND_MODULE
// Where the Wayland module lies: beside the executable as it is installed.
QString waylandModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/" ZAVILTOR_WAYLAND_MODULE));
}

void warnWithoutModule(const QString& cause)
{
    qWarning("zaviltor: the boxes are kept in front without %s: %s",
             qPrintable(waylandModulePath()), qPrintable(cause));
}
#endif

// The Wayland module, loaded at the first box on Wayland under a Qt that
// does not declare modality itself, and kept for the rest of the run; null
// elsewhere, and where the module cannot be loaded, which one warning names
// with its cause. It lies where it is installed relative to the executable,
// which is also where the build tree has it, and is used only under the very
// Qt it was built against: it reaches Qt's private platform interface.
const WaylandModality* loadWaylandModule()
{
#ifdef ZAVILTOR_WAYLAND_MODULE
    if (qtProvides::dialogProtocol())
        return nullptr;
    QLibrary module(waylandModulePath());
    using Entry = const WaylandModality* (*)();
    const auto entry = reinterpret_cast<Entry>(module.resolve(ZAVILTOR_WAYLAND_MODALITY_ENTRY));
    const WaylandModality* loaded = entry ? entry() : nullptr;
    QString cause;
    if (!loaded)
        cause = entry ? QStringLiteral("it gave no operations") : module.errorString();
    else if (qstrcmp(loaded->qtVersion, qVersion()) != 0)
        cause = QStringLiteral("it was built for Qt %1, and this is Qt %2")
                    .arg(QString::fromUtf8(loaded->qtVersion), QString::fromUtf8(qVersion()));
    if (cause.isEmpty())
        return loaded;
    warnWithoutModule(cause);
#endif
    return nullptr;
}

// Returns whether windows are placed by the compositor rather than by the
// program: Qt's Wayland platforms (wayland, wayland-egl, wayland-brcm...).
bool placedByCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The Wayland module for this box: null where it is not loaded, and where
// it cannot be used now, which a warning names with its cause (a compositor
// that did not answer in time is asked again at the next box).
const WaylandModality* waylandModality()
{
    static const WaylandModality* const loaded = loadWaylandModule();
#ifdef ZAVILTOR_WAYLAND_MODULE
    if (const char* fault = loaded ? loaded->fault() : nullptr) {
        warnWithoutModule(QString::fromUtf8(fault));
        return nullptr;
    }
#endif
    return loaded;
}

// How a box is brought back in front where the compositor places it, the
// Wayland module being usable for it or not (null). Where Qt declares it
// modal, the compositor keeps it there, and where it does not, activating
// it costs nothing: the window it blocks is never active.
KeptInFront::BringBack bringBackHere(const WaylandModality* wayland)
{
    using BringBack = KeptInFront::BringBack;
    if (qtProvides::dialogProtocol())
        return BringBack::ByActivation;
    if (wayland && wayland->knowsModality())
        return BringBack::Never;
    if (wayland && wayland->activatesOnRequest())
        return BringBack::ByActivation;
    return BringBack::ByReopening;
}

} // namespace

KeptInFront* keepWithWindow(QDialog& box, QWidget* window, const QRect& screen)
{
    if (!placedByCompositor()) {
        new CentredOnScreen(box, window, screen);
        if (window)
            new X11BoxFocus(box, *window);
        return nullptr;
    }
    const WaylandModality* wayland = waylandModality();
    if (wayland)
        wayland->declareModalWhenShown(box);
    return new KeptInFront(box, window, bringBackHere(wayland));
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
        QPoint topLeft = m_screen.center()
            - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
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
    , m_activate(activate ? std::move(activate)
                          : Activate([](QWindow& shown) { shown.requestActivate(); }))
{
    box.installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeptInFront::focusMoved);
    m_askAgain.setInterval(askAgainAfter);
    connect(&m_askAgain, &QTimer::timeout, this, [this] {
        if (m_box.isVisible() && m_box.windowHandle() && m_window && m_window->windowHandle())
            m_activate(*m_box.windowHandle());
        else
            m_askAgain.stop();
    });
}

bool KeptInFront::takeReopening() { return std::exchange(m_reopening, false); }

bool KeptInFront::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_watching && m_box.windowHandle()) {
        m_watching = true;
        // Queued: the caption bar is still in the middle of its own change.
        connect(m_box.windowHandle(), &QWindow::windowStateChanged, this,
                &KeptInFront::stateChanged, Qt::QueuedConnection);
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
        m_activate(*m_box.windowHandle());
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
