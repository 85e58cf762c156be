#include "DesktopSettings.h"

#include "DconfSettings.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <cmath>

namespace zaviltor {

namespace {

// What is read and where from (QT_LOGGING_RULES="zaviltor.desktop=true").
Q_LOGGING_CATEGORY(desktopLog, "zaviltor.desktop", QtWarningMsg)

using Scheme = DesktopLook::Scheme;

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The settings read, by their portal namespace and key; dconf has GNOME's
// under the same names, as paths.
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString accessibilityGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString textScaleKey = QStringLiteral("text-scaling-factor");
const QString schemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");
const QString highContrastKey = QStringLiteral("high-contrast");

// GNOME's own bounds of the text's factor.
constexpr double smallestFactor = 0.5;
constexpr double largestFactor = 3.0;

using PortalSettings = QMap<QString, QVariantMap>;

bool onGnome()
{
    // XDG_CURRENT_DESKTOP names the desktop and those it derives from
    // ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    return qgetenv("XDG_CURRENT_DESKTOP").split(':').contains("GNOME");
}

double boundedFactor(double factor)
{
    return std::isfinite(factor) && factor >= smallestFactor && factor <= largestFactor ? factor
                                                                                        : 1.0;
}

// The portal's answer of ReadAll: its settings by namespace and key.
PortalSettings portalSettings(const QDBusMessage& answer)
{
    PortalSettings settings;
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
        answer.arguments().constFirst().value<QDBusArgument>() >> settings;
    return settings;
}

} // namespace

DesktopSettings::DesktopSettings(std::chrono::milliseconds within, QObject* parent)
    : QObject(parent)
    , m_gnome(onGnome())
{
    qDBusRegisterMetaType<PortalSettings>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        readDconf();
        return;
    }
    // Changes are followed from before the first read, so that none falls
    // between the two.
    const bool followed = bus.connect(portalService, portalPath, portalInterface,
                                      QStringLiteral("SettingChanged"), QStringLiteral("ssv"), this,
                                      SLOT(portalSettingChanged(QDBusMessage)));
    qCDebug(desktopLog) << "following the portal's changes:" << followed;
    QDBusMessage readAll = QDBusMessage::createMethodCall(
        portalService, portalPath, portalInterface, QStringLiteral("ReadAll"));
    readAll << QStringList{interfaceGroup, appearanceGroup, accessibilityGroup};
    // A portal that does not run is not started: the start would wait for it.
    readAll.setAutoStartService(false);
    const QDBusMessage answer = bus.call(readAll, QDBus::Block, static_cast<int>(within.count()));
    if (answer.type() == QDBusMessage::ReplyMessage) {
        takePortalAnswer(answer);
        return;
    }
    qCDebug(desktopLog) << "the settings portal answered" << answer.errorName()
                        << answer.errorMessage();
    if (answer.errorName() == QDBusError::errorString(QDBusError::NoReply)
        || answer.errorName() == QDBusError::errorString(QDBusError::Timeout)) {
        // Slower than the start may wait: its answer is taken when it comes.
        m_source = QStringLiteral("portal");
        auto* late = new QDBusPendingCallWatcher(bus.asyncCall(readAll), this);
        connect(late, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    takePortalAnswer(call->reply());
                    call->deleteLater();
                });
        return;
    }
    bus.disconnect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"),
                   QStringLiteral("ssv"), this, SLOT(portalSettingChanged(QDBusMessage)));
    readDconf();
    // dconf says on the session bus whenever it has written the user's
    // settings; they are read again then.
    bus.connect(QString(), QStringLiteral("/ca/desrt/dconf/Writer/user"),
                QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"), this,
                SLOT(dconfWrote()));
}

void DesktopSettings::takePortalAnswer(const QDBusMessage& answer)
{
    if (answer.type() != QDBusMessage::ReplyMessage)
        return;
    m_source = QStringLiteral("portal");
    Read read;
    const PortalSettings settings = portalSettings(answer);
    for (auto group = settings.cbegin(); group != settings.cend(); ++group)
        for (auto value = group->cbegin(); value != group->cend(); ++value)
            take(group.key(), value.key(), value.value(), read);
    set(read);
}

void DesktopSettings::portalSettingChanged(const QDBusMessage& signal)
{
    const QList<QVariant> arguments = signal.arguments();
    if (arguments.size() != 3)
        return;
    const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
    qCDebug(desktopLog) << "the portal says" << arguments.at(0) << arguments.at(1) << "changed to"
                        << value;
    Read read = m_read;
    take(arguments.at(0).toString(), arguments.at(1).toString(), value, read);
    set(read);
}

void DesktopSettings::take(const QString& group, const QString& key, const QVariant& value,
                           Read& read) const
{
    if (group == interfaceGroup && key == textScaleKey) {
        read.textScale = boundedFactor(value.toDouble());
    } else if (group == appearanceGroup && key == schemeKey) {
        const uint scheme = value.toUInt();
        read.scheme = scheme == 1 ? Scheme::Dark
            : scheme == 2         ? Scheme::Light
                                  : Scheme::NoPreference;
    } else if (group == appearanceGroup && key == contrastKey) {
        read.higherContrast = value.toUInt() == 1;
    } else if (group == accessibilityGroup && key == highContrastKey) {
        read.gnomeHighContrast = value.toBool();
    }
}

void DesktopSettings::readDconf()
{
    if (!m_gnome)
        return;
    // GSettings reads GNOME's settings from dconf unless told to read
    // another store, which only a test or a developer tells it.
    const QByteArray backend = qgetenv("GSETTINGS_BACKEND");
    if (!backend.isEmpty() && backend != "dconf")
        return;
    m_source = QStringLiteral("dconf");
    const DconfProfile dconf;
    Read read;
    read.textScale = boundedFactor(
        dconf.readDouble("/org/gnome/desktop/interface/text-scaling-factor").value_or(1.0));
    const std::string scheme =
        dconf.readString("/org/gnome/desktop/interface/color-scheme").value_or("default");
    read.scheme = scheme == "prefer-dark" ? Scheme::Dark
        : scheme == "prefer-light"        ? Scheme::Light
                                          : Scheme::NoPreference;
    read.gnomeHighContrast =
        dconf.readBool("/org/gnome/desktop/a11y/interface/high-contrast").value_or(false);
    set(read);
}

void DesktopSettings::dconfWrote() { readDconf(); }

void DesktopSettings::set(const Read& read)
{
    m_read = read;
    qCDebug(desktopLog) << "from" << m_source << "text scale" << read.textScale << "scheme"
                        << int(read.scheme) << "contrast" << read.higherContrast
                        << read.gnomeHighContrast;
    DesktopLook look;
    // GNOME's settings count under GNOME alone; the portal's own
    // (org.freedesktop.appearance) are every desktop's.
    look.textScale = m_gnome ? read.textScale : 1.0;
    look.scheme = read.scheme;
    look.highContrast = read.higherContrast || (m_gnome && read.gnomeHighContrast);
    if (look == m_look)
        return;
    m_look = look;
    Q_EMIT lookChanged(m_look);
}

} // namespace zaviltor
