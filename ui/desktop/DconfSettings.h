#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zaviltor {

// Reads GNOME's settings from dconf's own databases, where no settings portal
// answers for them: they are files of GLib's GVDB format, a setting read by
// one look-up, so that no GSettings (GIO) is loaded for a few settings. Every
// file is opened without blocking and taken only if it is a regular file of
// at most maxDconfFile bytes: a directory, a FIFO, a device or a huge file
// reads as none, and nothing here throws but what allocation throws.

// The largest file read: dconf's databases are kilobytes, and profiles less.
inline constexpr std::size_t maxDconfFile = std::size_t{4} << 20;

// Expects a GVDB file's bytes and a dconf key ("/org/gnome/desktop/...");
// returns the value the file holds for it as that type (a double, a string,
// a boolean), or nothing where it holds none, holds another type, or is no
// GVDB file (never reading outside the bytes).
std::optional<double> gvdbDouble(std::span<const std::byte> file, std::string_view key);
std::optional<std::string> gvdbString(std::span<const std::byte> file, std::string_view key);
std::optional<bool> gvdbBool(std::span<const std::byte> file, std::string_view key);

// Expects a path; returns the file's bytes where it is a regular file of at
// most maxDconfFile bytes that can be opened and read without waiting, and
// nothing otherwise.
std::optional<std::string> readSmallFile(const std::string& path);

// The databases of the dconf profile (DCONF_PROFILE, else
// /etc/dconf/profile/user, else the user's database alone), each read as
// readSmallFile reads it, in the profile's order; a value is the first
// database's that holds the key, as dconf reads them. Locks of system
// databases are not read: where one locks the key, GSettings reads the
// locked value instead.
class DconfProfile {
public:
    // Reads the profile and its databases now.
    DconfProfile();

    std::optional<double> readDouble(std::string_view key) const;
    std::optional<std::string> readString(std::string_view key) const;
    std::optional<bool> readBool(std::string_view key) const;

    // The profile's lines as dconf takes them: each trimmed of blanks and of
    // a carriage return.
    static std::vector<std::string> profileLines(std::string_view text);

private:
    template <typename Value, typename Read>
    std::optional<Value> first(std::string_view key, Read read) const;

    std::vector<std::string> m_databases;
};

} // namespace zaviltor
