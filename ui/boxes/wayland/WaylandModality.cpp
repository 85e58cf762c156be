#include "WaylandModality.h"

#include "gtk-shell-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zaviltor {

namespace {

// How long the game waits for the compositor to say which protocols it
// offers: a compositor that is stopped or hung must not hold the window.
constexpr std::chrono::milliseconds answerWithin{1000};

// The protocols the compositor offers, asked on a queue of our own, so that
// Qt's events are neither read nor dispatched here: once, and again at the
// next box wherever the compositor did not answer in time. Lives as long as
// the program: the connection is Qt's, and closes after every object of
// ours would be destroyed.
class Protocols {
public:
    Protocols()
    {
        // The module is loaded on Wayland alone.
        auto* native = QGuiApplication::platformNativeInterface();
        m_display = native
            ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
            : nullptr;
        if (!m_display)
            return;
        m_queue = wl_display_create_queue(m_display);
        auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), m_queue);
        wl_registry* registry = wl_display_get_registry(display);
        static const wl_registry_listener registryListener = {&Protocols::global,
                                                              &Protocols::globalRemoved};
        wl_registry_add_listener(registry, &registryListener, this);
        // The compositor answers a sync once it has sent every global.
        wl_callback* sync = wl_display_sync(display);
        wl_proxy_wrapper_destroy(display);
        static const wl_callback_listener syncListener = {
            [](void* data, wl_callback* done, uint32_t) {
                static_cast<Protocols*>(data)->m_answered = true;
                wl_callback_destroy(done);
            }};
        wl_callback_add_listener(sync, &syncListener, this);
        // The registry stays: destroying it would leave the compositor's
        // later announcements for a proxy that is gone.
        m_registry = registry;
    }

    // Waits for the compositor's answer where it has not come yet, a second
    // at most; returns why the module cannot be used now, or null. A
    // compositor that did not answer in time is asked again the next time.
    const char* fault()
    {
        if (!m_display)
            return "Qt gave no Wayland connection";
        if (!answered())
            return "the compositor did not say within a second which protocols it offers";
        // The first version is all that is spoken here.
        if (m_gtkShellName && !m_gtkShell)
            m_gtkShell = static_cast<gtk_shell1*>(
                wl_registry_bind(m_registry, m_gtkShellName, &gtk_shell1_interface, 1));
        return nullptr;
    }

    // gtk_shell1, where the compositor offers it; null elsewhere.
    gtk_shell1* gtkShell() const { return m_gtkShell; }

    bool activationOffered() const { return m_activationOffered; }

    // Sends the requests made so far, and drops the events that came for
    // our objects since last time (the compositor's configure events for
    // each box's gtk_surface1, which nothing here listens to), so that
    // they do not pile up on our queue. Never waits: what the socket does
    // not take now goes with Qt's next flush.
    void flush() const
    {
        wl_display_dispatch_queue_pending(m_display, m_queue);
        wl_display_flush(m_display);
    }

private:
    // Reads the compositor's events, dispatching ours, until the sync is
    // answered or the time is up; returns whether it was answered. Reads
    // as libwayland lets two threads read one connection (Qt's own reads on
    // a thread of its own): prepared, polled, then read or cancelled.
    bool answered()
    {
        const int socket = wl_display_get_fd(m_display);
        const auto deadline = std::chrono::steady_clock::now() + answerWithin;
        while (!m_answered) {
            if (wl_display_prepare_read_queue(m_display, m_queue) != 0) {
                wl_display_dispatch_queue_pending(m_display, m_queue);
                continue;
            }
            wl_display_flush(m_display);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{socket, POLLIN, 0};
            const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count()))
                                               : 0;
            if (ready <= 0) {
                wl_display_cancel_read(m_display);
                if (ready < 0 && errno == EINTR)
                    continue;
                return false;
            }
            if (wl_display_read_events(m_display) != 0)
                return false;
            wl_display_dispatch_queue_pending(m_display, m_queue);
        }
        return true;
    }

    static void global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<Protocols*>(data);
        if (std::strcmp(interface, gtk_shell1_interface.name) == 0 && !self->m_gtkShellName)
            self->m_gtkShellName = name;
        else if (std::strcmp(interface, "xdg_activation_v1") == 0)
            self->m_activationOffered = true;
    }
    static void globalRemoved(void*, wl_registry*, uint32_t) { }

    wl_display* m_display = nullptr;
    wl_event_queue* m_queue = nullptr;
    wl_registry* m_registry = nullptr;
    bool m_answered = false;
    gtk_shell1* m_gtkShell = nullptr;
    uint32_t m_gtkShellName = 0;
    bool m_activationOffered = false;
};

Protocols& protocols()
{
    static Protocols* const offered = new Protocols;
    return *offered;
}

// The box's gtk_surface1 while it is shown. Its window is watched from the
// box's first showing, when Qt has made the window: made any earlier, by
// asking for it, the window would be made before the box is laid out.
class GtkSurfaceModality : public QObject {
public:
    explicit GtkSurfaceModality(QWidget& box)
        : QObject(&box)
    {
        box.installEventFilter(this);
    }
    ~GtkSurfaceModality() override { release(); }

protected:
    // The compositor takes set_modal only for a surface that is already a
    // toplevel window of its own, which Qt makes of it some time after it
    // is shown. It is one when Qt exposes it, once the compositor has
    // configured it: the box is drawn, and its first buffer sent, only
    // after this, so that the box is modal before it is ever on screen.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_window && watched->isWidgetType()) {
            m_window = static_cast<QWidget*>(watched)->windowHandle();
            if (m_window) {
                m_window->installEventFilter(this);
                connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
                    if (!visible)
                        release();
                });
            }
        } else if (event->type() == QEvent::Expose && watched == m_window && !m_surface
                   && m_window->isExposed()) {
            auto* surface = static_cast<wl_surface*>(
                QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface",
                                                                                    m_window));
            if (surface) {
                m_surface = gtk_shell1_get_gtk_surface(protocols().gtkShell(), surface);
                gtk_surface1_set_modal(m_surface);
                protocols().flush();
            }
        }
        return false;
    }

private:
    // Version 1 has no request to destroy it: the compositor's object goes
    // with the surface, which Qt destroys when the window is hidden.
    void release()
    {
        if (m_surface)
            gtk_surface1_destroy(m_surface);
        m_surface = nullptr;
    }

    QPointer<QWindow> m_window;
    gtk_surface1* m_surface = nullptr;
};

const char* fault() { return protocols().fault(); }

bool knowsModality() { return protocols().gtkShell(); }

bool activatesOnRequest() { return protocols().activationOffered(); }

void declareModalWhenShown(QWidget& box)
{
    if (protocols().gtkShell())
        new GtkSurfaceModality(box);
}

constexpr WaylandModality operations = {QT_VERSION_STR, &fault, &knowsModality, &activatesOnRequest,
                                        &declareModalWhenShown};

} // namespace

} // namespace zaviltor

extern "C" Q_DECL_EXPORT const zaviltor::WaylandModality* zaviltorWaylandModality()
{
    return &zaviltor::operations;
}
