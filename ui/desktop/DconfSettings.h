#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zaviltor {

// Reads a setting from dconf, the store of GNOME's settings, without
// GSettings: loading GIO for one setting cost the start some 2 ms and 3 MiB
// (bench/startup.py under GNOME), and dconf's databases are files of GLib's
// GVDB format that a setting is read from by one look-up.

// Expects a GVDB file's bytes and a dconf key ("/org/gnome/desktop/...");
// returns the double the file holds for it, or nothing where it holds none,
// holds another type, or is no GVDB file (never reading outside the bytes).
std::optional<double> gvdbDouble(std::span<const std::byte> file, std::string_view key);

// Expects a dconf key; returns the double of the first of the dconf
// profile's databases that holds it, as dconf reads its profile
// (DCONF_PROFILE, else /etc/dconf/profile/user, else the user's database
// alone), or nothing where none does. Locks of system databases are not
// read: where one locks the key, GSettings reads the locked value instead.
std::optional<double> dconfDouble(std::string_view key);

} // namespace zaviltor
