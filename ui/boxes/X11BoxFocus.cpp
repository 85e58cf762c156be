#include "X11BoxFocus.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zaviltor {

namespace {

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

using Reply = std::unique_ptr<void, decltype(&std::free)>;

// Asks the window manager to activate the window as a pager or the player's
// own action does (source 2 of _NET_ACTIVE_WINDOW), from the active one.
void activateAsThePlayer(WId window, WId active)
{
    xcb_connection_t* connection = x11Connection();
    const auto id = static_cast<xcb_window_t>(window);
    static constexpr char name[] = "_NET_ACTIVE_WINDOW";
    const Reply atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, sizeof name - 1, name),
                              nullptr),
        &std::free);
    const Reply geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!atom || !geometry)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = static_cast<xcb_intern_atom_reply_t*>(atom.get())->atom;
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = static_cast<xcb_window_t>(active);
    xcb_send_event(connection, false, static_cast<xcb_get_geometry_reply_t*>(geometry.get())->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

} // namespace

X11BoxFocus::X11BoxFocus(QDialog& box, QWidget& window)
    : QObject(&box)
    , m_box(box)
    , m_window(window)
{
    if (!x11Connection())
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_installed = true;
}

X11BoxFocus::~X11BoxFocus()
{
    if (m_installed)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11BoxFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
        return false;
    const auto* focusIn = static_cast<const xcb_focus_in_event_t*>(message);
    // Focus that only follows the pointer, and focus moving within the
    // window, are no focus given to the window.
    if (focusIn->detail == XCB_NOTIFY_DETAIL_POINTER
        || focusIn->detail == XCB_NOTIFY_DETAIL_INFERIOR
        || focusIn->event != static_cast<xcb_window_t>(m_window.winId()))
        return false;
    // Once Qt has handled the event (it asks for the box as an application
    // asks, which kwin_x11 may let go), asked as the player's own doing: the
    // player has just given the window the focus, which the box takes.
    QTimer::singleShot(0, this, [this] {
        if (m_box.isVisible() && m_box.windowHandle())
            activateAsThePlayer(m_box.winId(), m_window.winId());
    });
    return false;
}

} // namespace zaviltor
