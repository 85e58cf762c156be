#pragma once

#include "DesktopLook.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>

class QDBusMessage;

namespace zaviltor {

// The desktop's settings of the game's look, as desktop programs take them:
// from the settings portal (org.freedesktop.portal.Settings) over the session
// bus, read at the start and followed through its SettingChanged, so that
// locks, defaults and sandboxes are the portal's business. Where no portal
// runs (it is not started for the game: a start that waited for one would
// not be quick), GNOME's values are read from dconf's own databases and read
// again whenever dconf says it has written them. The text size is GNOME's
// alone (XDG_CURRENT_DESKTOP names GNOME); the portal's colour scheme and
// contrast are every desktop's.
class DesktopSettings : public QObject {
    Q_OBJECT

public:
    // Expects the application; reads the settings, waiting for the portal's
    // answer at most `within` (a portal slower than that is followed once it
    // answers), and follows their changes while it lives.
    explicit DesktopSettings(std::chrono::milliseconds within, QObject* parent = nullptr);

    DesktopLook look() const { return m_look; }

    // Where the values come from now: "portal", "dconf" or "none".
    QString source() const { return m_source; }

Q_SIGNALS:
    void lookChanged(const DesktopLook& look);

public Q_SLOTS:
    // The portal's SettingChanged (namespace, key, value), and dconf's
    // Notify: slots, as Qt's D-Bus delivers signals to slots alone.
    void portalSettingChanged(const QDBusMessage& signal);
    void dconfWrote();

private:
    // The settings as read: the look asks high contrast where either of
    // the portal's contrast and GNOME's own high-contrast asks it.
    struct Read {
        double textScale = 1.0;
        DesktopLook::Scheme scheme = DesktopLook::Scheme::NoPreference;
        bool higherContrast = false;
        bool gnomeHighContrast = false;
    };

    void takePortalAnswer(const QDBusMessage& answer);
    void readDconf();
    void take(const QString& group, const QString& key, const QVariant& value, Read& read) const;
    void set(const Read& read);

    Read m_read;
    DesktopLook m_look;
    QString m_source = QStringLiteral("none");
    bool m_gnome = false;
};

} // namespace zaviltor
