#include "DesktopTextScale.h"

#include "DconfSettings.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cmath>
#include <optional>

namespace zaviltor {

namespace {

// GNOME's own bounds of the factor.
constexpr double smallestFactor = 0.5;
constexpr double largestFactor = 3.0;

bool onGnome()
{
    // XDG_CURRENT_DESKTOP names the desktop and those it derives from
    // ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    return desktops.contains("GNOME");
}

} // namespace

double followDesktopTextScale()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || !onGnome())
        return 1.0;
    // GSettings reads GNOME's settings from dconf unless told to read
    // another store, which only a test or a developer tells it.
    const QByteArray backend = qgetenv("GSETTINGS_BACKEND");
    if (!backend.isEmpty() && backend != "dconf")
        return 1.0;
    const std::optional<double> factor = dconfDouble(
        "/org/gnome/desktop/interface/text-scaling-factor");
    if (!factor || !std::isfinite(*factor) || *factor < smallestFactor || *factor > largestFactor
        || std::abs(*factor - 1.0) < 1e-6)
        return 1.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(*factor));
    return *factor;
}

} // namespace zaviltor
