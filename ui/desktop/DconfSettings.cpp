#include "DconfSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zaviltor {

namespace {

// The bounds of GLib's GVDB format: its header, a hash table's header and
// its items.
struct Gvdb {
    static constexpr std::size_t headerSize = 24;     // signature, version, options, root
    static constexpr std::size_t tableHeaderSize = 8; // bloom words, buckets
    static constexpr std::size_t itemSize = 24;
    static constexpr std::uint32_t bloomWordsMask = (std::uint32_t{1} << 27) - 1;
    static constexpr std::uint32_t noParent = 0xFFFFFFFF;
    // An item's parent chain is never longer than this: a key of that many
    // parts is no dconf key, and a loop of parents ends here.
    static constexpr int maxDepth = 64;
};

// The file's bytes, read within their bounds alone.
class Bytes {
public:
    explicit Bytes(std::span<const std::byte> bytes)
        : m_bytes(bytes)
    {
    }
    bool has(std::size_t offset, std::size_t size) const
    {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }
    // GVDB's own numbers are little-endian on every machine.
    std::uint32_t u32(std::size_t offset) const
    {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8
                | std::to_integer<std::uint32_t>(m_bytes[offset + static_cast<std::size_t>(i)]);
        return value;
    }
    std::uint16_t u16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(std::to_integer<unsigned>(m_bytes[offset])
                                          | std::to_integer<unsigned>(m_bytes[offset + 1]) << 8);
    }
    char at(std::size_t offset) const { return static_cast<char>(m_bytes[offset]); }
    std::string_view text(std::size_t offset, std::size_t size) const
    {
        return {reinterpret_cast<const char*>(m_bytes.data()) + offset, size};
    }

private:
    std::span<const std::byte> m_bytes;
};

// Returns whether the item's key, its parents' keys before its own, is the key.
bool itemIsKey(const Bytes& file, std::size_t items, std::size_t count, std::uint32_t item,
               std::string_view key)
{
    std::size_t end = key.size();
    for (int depth = 0; depth < Gvdb::maxDepth; ++depth) {
        const std::size_t at = items + item * Gvdb::itemSize;
        const std::uint32_t start = file.u32(at + 8);
        const std::uint16_t size = file.u16(at + 12);
        if (!file.has(start, size) || size > end
            || file.text(start, size) != key.substr(end - size, size))
            return false;
        end -= size;
        item = file.u32(at + 4);
        if (item == Gvdb::noParent)
            return end == 0;
        if (item >= count)
            return false;
    }
    return false;
}

// Where a GVDB file holds the key, the serialised value (a GVariant of type
// "v": the value's bytes, a zero and its type), as a span of the file.
std::optional<std::span<const std::byte>> gvdbVariant(std::span<const std::byte> bytes,
                                                      std::string_view key)
{
    const Bytes file(bytes);
    if (!file.has(0, Gvdb::headerSize))
        return std::nullopt;
    // "GVariant" where the file's values are little-endian, as dconf writes
    // them on every architecture the game is built for; a file written on a
    // big-endian machine, its signature's halves reversed, is read as none.
    if (file.text(0, 8) != "GVariant")
        return std::nullopt;
    const std::uint32_t rootStart = file.u32(16);
    const std::uint32_t rootEnd = file.u32(20);
    if (rootEnd < rootStart || !file.has(rootStart, rootEnd - rootStart)
        || rootEnd - rootStart < Gvdb::tableHeaderSize)
        return std::nullopt;
    const std::size_t bloomWords = file.u32(rootStart) & Gvdb::bloomWordsMask;
    const std::size_t buckets = file.u32(rootStart + 4);
    const std::size_t items = rootStart + Gvdb::tableHeaderSize + 4 * (bloomWords + buckets);
    if (bloomWords + buckets > (rootEnd - rootStart) / 4 || items > rootEnd)
        return std::nullopt;
    const std::size_t count = (rootEnd - items) / Gvdb::itemSize;
    // dconf's databases are small: every item is looked at, and none is
    // trusted to be where the table's hashes place it.
    for (std::uint32_t item = 0; item < count; ++item) {
        const std::size_t at = items + item * Gvdb::itemSize;
        if (file.at(at + 14) != 'v' || !itemIsKey(file, items, count, item, key))
            continue;
        const std::uint32_t start = file.u32(at + 16);
        const std::uint32_t end = file.u32(at + 20);
        if (end < start || !file.has(start, end - start))
            return std::nullopt;
        return bytes.subspan(start, end - start);
    }
    return std::nullopt;
}

// The value's own bytes where the variant holds that type, else nothing.
std::optional<std::span<const std::byte>> valueOfType(std::span<const std::byte> variant,
                                                      std::string_view type)
{
    if (variant.size() < type.size() + 1)
        return std::nullopt;
    const std::span<const std::byte> said = variant.last(type.size());
    if (std::memcmp(said.data(), type.data(), type.size()) != 0
        || variant[variant.size() - type.size() - 1] != std::byte{0})
        return std::nullopt;
    return variant.first(variant.size() - type.size() - 1);
}

} // namespace

std::optional<double> gvdbDouble(std::span<const std::byte> bytes, std::string_view key)
{
    const auto variant = gvdbVariant(bytes, key);
    const auto value = variant ? valueOfType(*variant, "d") : std::nullopt;
    if (!value || value->size() != 8)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | std::to_integer<std::uint64_t>((*value)[static_cast<std::size_t>(i)]);
    return std::bit_cast<double>(bits);
}

std::optional<std::string> gvdbString(std::span<const std::byte> bytes, std::string_view key)
{
    // A string's bytes end in its own zero, which no byte before may be.
    const auto variant = gvdbVariant(bytes, key);
    const auto value = variant ? valueOfType(*variant, "s") : std::nullopt;
    if (!value || value->empty() || value->back() != std::byte{0})
        return std::nullopt;
    const std::string text(reinterpret_cast<const char*>(value->data()), value->size() - 1);
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

std::optional<bool> gvdbBool(std::span<const std::byte> bytes, std::string_view key)
{
    const auto variant = gvdbVariant(bytes, key);
    const auto value = variant ? valueOfType(*variant, "b") : std::nullopt;
    if (!value || value->size() != 1 || std::to_integer<unsigned>((*value)[0]) > 1)
        return std::nullopt;
    return (*value)[0] == std::byte{1};
}

std::optional<std::string> readSmallFile(const std::string& path)
{
    // Without blocking (a FIFO that nobody writes would hold the start for
    // good), and only a regular file of a sane size: a directory, a device
    // such as /dev/zero or a sparse file of gigabytes is none.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status { };
    std::optional<std::string> bytes;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0
        && static_cast<std::uintmax_t>(status.st_size) <= maxDconfFile) {
        std::string read(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t got = 0;
        while (got < read.size()) {
            const ssize_t now = ::read(fd, read.data() + got, read.size() - got);
            if (now < 0 && errno == EINTR)
                continue;
            if (now <= 0)
                break;
            got += static_cast<std::size_t>(now);
        }
        read.resize(got);
        bytes = std::move(read);
    }
    close(fd);
    return bytes;
}

std::vector<std::string> DconfProfile::profileLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.empty() && line.front() != '#')
            lines.emplace_back(line);
    }
    return lines;
}

DconfProfile::DconfProfile()
{
    std::string profile = "/etc/dconf/profile/user";
    if (const char* named = std::getenv("DCONF_PROFILE"); named && *named)
        profile = named[0] == '/' ? named : std::string("/etc/dconf/profile/") + named;
    const std::optional<std::string> text = readSmallFile(profile);
    const std::vector<std::string> lines = text ? profileLines(*text)
                                                : std::vector<std::string>{"user-db:user"};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string configHome = config && *config ? config
                                                     : std::string(home ? home : "") + "/.config";
    for (const std::string& line : lines) {
        std::string path;
        if (line.rfind("user-db:", 0) == 0)
            path = configHome + "/dconf/" + line.substr(8);
        else if (line.rfind("system-db:", 0) == 0)
            path = "/etc/dconf/db/" + line.substr(10);
        else if (line.rfind("file-db:", 0) == 0)
            path = line.substr(8);
        else
            continue;
        if (std::optional<std::string> database = readSmallFile(path))
            m_databases.push_back(std::move(*database));
    }
}

template <typename Value, typename Read>
std::optional<Value> DconfProfile::first(std::string_view key, Read read) const
{
    for (const std::string& database : m_databases) {
        const std::span bytes(reinterpret_cast<const std::byte*>(database.data()), database.size());
        if (std::optional<Value> value = read(bytes, key))
            return value;
    }
    return std::nullopt;
}

std::optional<double> DconfProfile::readDouble(std::string_view key) const
{
    return first<double>(key, gvdbDouble);
}

std::optional<std::string> DconfProfile::readString(std::string_view key) const
{
    return first<std::string>(key, gvdbString);
}

std::optional<bool> DconfProfile::readBool(std::string_view key) const
{
    return first<bool>(key, gvdbBool);
}

} // namespace zaviltor
