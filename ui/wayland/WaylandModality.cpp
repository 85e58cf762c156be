#include "WaylandModality.h"

#include "gtk-shell-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>
#include <string>

namespace zaviltor {

namespace {

// Qt's xdg-shell sends xdg-dialog's set_modal for a modal window where the
// compositor offers xdg_wm_dialog_v1, from this version on.
constexpr bool qtSpeaksXdgDialog = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

// The protocols the compositor offers, asked on a queue of our own, so
// that Qt's events are neither read nor dispatched here. Lives as long as
// the program: the connection is Qt's, and closes after every object of
// ours would be destroyed.
class Protocols {
public:
    Protocols()
    {
        // The module is loaded on Wayland alone.
        auto* native = QGuiApplication::platformNativeInterface();
        if (!native)
            return;
        m_display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
        if (!m_display)
            return;
        m_queue = wl_display_create_queue(m_display);
        auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), m_queue);
        wl_registry* registry = wl_display_get_registry(display);
        wl_proxy_wrapper_destroy(display);
        static const wl_registry_listener listener = {&Protocols::global, &Protocols::globalRemoved};
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip_queue(m_display, m_queue);
        // gtk_shell1 is bound only where it is spoken: once every protocol
        // is known, and only where Qt does not speak xdg-dialog instead. The
        // first version is all that is spoken here.
        if (m_gtkShellName && !qtSpeaksForUs())
            m_gtkShell = static_cast<gtk_shell1*>(wl_registry_bind(registry, m_gtkShellName, &gtk_shell1_interface, 1));
        // xdg-activation only where the compositor cannot be told that a
        // box is modal: there it brings the box back in front.
        if (m_activationName && !knowsModality())
            m_activation = static_cast<xdg_activation_v1*>(
                wl_registry_bind(registry, m_activationName, &xdg_activation_v1_interface, 1));
        // The registry stays: destroying it would leave the compositor's
        // later announcements for a proxy that is gone.
    }

    bool knowsModality() const { return qtSpeaksForUs() || m_gtkShell; }

    // The compositor is told through gtk_shell1 only where Qt tells it
    // nothing itself; null elsewhere.
    gtk_shell1* gtkShell() const { return m_gtkShell; }

    // xdg-activation, where it brings a box back in front; null elsewhere.
    xdg_activation_v1* activation() const { return m_activation; }

    // Asks for an activation token on behalf of that surface, and returns
    // it once the compositor has answered; empty if it sent none.
    std::string tokenFor(wl_surface* surface) const
    {
        std::string token;
        static const xdg_activation_token_v1_listener listener = {
            [](void* data, xdg_activation_token_v1*, const char* sent) { *static_cast<std::string*>(data) = sent; }};
        xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(m_activation);
        xdg_activation_token_v1_add_listener(request, &listener, &token);
        xdg_activation_token_v1_set_surface(request, surface);
        xdg_activation_token_v1_commit(request);
        // The compositor answers a commit at once: the token is there when
        // the requests before the roundtrip's have been answered.
        wl_display_roundtrip_queue(m_display, m_queue);
        xdg_activation_token_v1_destroy(request);
        return token;
    }

    // Sends the requests made so far, and drops the events that came for
    // our objects since last time (the compositor's configure events for
    // each box's gtk_surface1, which nothing here listens to), so that
    // they do not pile up on our queue.
    void flush() const
    {
        wl_display_dispatch_queue_pending(m_display, m_queue);
        wl_display_flush(m_display);
    }

private:
    static void global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<Protocols*>(data);
        if (std::strcmp(interface, "xdg_wm_dialog_v1") == 0)
            self->m_xdgDialog = true;
        else if (std::strcmp(interface, gtk_shell1_interface.name) == 0 && !self->m_gtkShellName)
            self->m_gtkShellName = name;
        else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !self->m_activationName)
            self->m_activationName = name;
    }
    static void globalRemoved(void*, wl_registry*, uint32_t) {}

    // Whether Qt itself declares a modal window modal to this compositor.
    bool qtSpeaksForUs() const { return m_xdgDialog && qtSpeaksXdgDialog; }

    wl_display* m_display = nullptr;
    wl_event_queue* m_queue = nullptr;
    gtk_shell1* m_gtkShell = nullptr;
    uint32_t m_gtkShellName = 0;
    xdg_activation_v1* m_activation = nullptr;
    uint32_t m_activationName = 0;
    bool m_xdgDialog = false;
};

const Protocols& protocols()
{
    static const Protocols* const offered = new Protocols;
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
        } else if (event->type() == QEvent::Expose && watched == m_window && !m_surface && m_window->isExposed()) {
            auto* surface = static_cast<wl_surface*>(
                QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", m_window));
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

bool knowsModality()
{
    return protocols().knowsModality();
}

bool activatesOnRequest()
{
    return protocols().activation();
}

void activateOnBehalfOf(QWindow& box, QWindow& active)
{
    const Protocols& offered = protocols();
    if (!offered.activation() || !box.handle() || !active.handle())
        return;
    auto* native = QGuiApplication::platformNativeInterface();
    auto* boxSurface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &box));
    auto* activeSurface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &active));
    if (!boxSurface || !activeSurface)
        return;
    const std::string token = offered.tokenFor(activeSurface);
    if (token.empty())
        return;
    xdg_activation_v1_activate(offered.activation(), token.c_str(), boxSurface);
    offered.flush();
}

void declareModalWhenShown(QWidget& box)
{
    if (protocols().gtkShell())
        new GtkSurfaceModality(box);
}

constexpr WaylandModality operations = {&knowsModality, &activatesOnRequest, &activateOnBehalfOf,
                                        &declareModalWhenShown};

} // namespace

} // namespace zaviltor

extern "C" Q_DECL_EXPORT const zaviltor::WaylandModality* zaviltorWaylandModality()
{
    return &zaviltor::operations;
}
