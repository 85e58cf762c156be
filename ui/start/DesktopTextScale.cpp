#include "DesktopTextScale.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <dlfcn.h>
#include <gio/gio.h>

#include <cmath>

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

// GIO's functions, looked up in the library as it is loaded here: only a
// GNOME session loads it, so that other desktops start without it.
template <typename Function> Function* symbol(void* library, const char* name)
{
    return reinterpret_cast<Function*>(dlsym(library, name));
}

// The desktop's text-scaling-factor, read through GSettings (and so from
// dconf, GNOME's store), or 1 where GIO, the schema or the key is missing.
double gnomeTextScale()
{
    void* gio = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!gio)
        return 1.0;
    const auto source = symbol<decltype(g_settings_schema_source_get_default)>(
        gio, "g_settings_schema_source_get_default");
    const auto lookup = symbol<decltype(g_settings_schema_source_lookup)>(
        gio, "g_settings_schema_source_lookup");
    const auto hasKey = symbol<decltype(g_settings_schema_has_key)>(gio,
                                                                    "g_settings_schema_has_key");
    const auto open = symbol<decltype(g_settings_new_full)>(gio, "g_settings_new_full");
    const auto read = symbol<decltype(g_settings_get_double)>(gio, "g_settings_get_double");
    const auto release = symbol<decltype(g_settings_schema_unref)>(gio, "g_settings_schema_unref");
    const auto unref = symbol<decltype(g_object_unref)>(gio, "g_object_unref");
    if (!source || !lookup || !hasKey || !open || !read || !release || !unref)
        return 1.0;
    GSettingsSchemaSource* schemas = source();
    GSettingsSchema* schema = schemas ? lookup(schemas, "org.gnome.desktop.interface", TRUE)
                                      : nullptr;
    if (!schema)
        return 1.0;
    double factor = 1.0;
    if (hasKey(schema, "text-scaling-factor")) {
        GSettings* settings = open(schema, nullptr, nullptr);
        factor = read(settings, "text-scaling-factor");
        unref(settings);
    }
    release(schema);
    // GIO stays loaded: GLib's types cannot be unloaded.
    return factor;
}

} // namespace

double followDesktopTextScale()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || !onGnome())
        return 1.0;
    const double factor = gnomeTextScale();
    if (!std::isfinite(factor) || factor < smallestFactor || factor > largestFactor
        || std::abs(factor - 1.0) < 1e-6)
        return 1.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor));
    return factor;
}

} // namespace zaviltor
