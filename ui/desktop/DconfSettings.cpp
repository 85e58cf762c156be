#include "DconfSettings.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

std::vector<std::byte> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

} // namespace

std::optional<double> gvdbDouble(std::span<const std::byte> bytes, std::string_view key)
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
        // A value is a GVariant of type "v": for a double, its 8 bytes, a
        // zero and the type "d".
        const std::uint32_t start = file.u32(at + 16);
        const std::uint32_t end = file.u32(at + 20);
        if (end < start || end - start != 10 || !file.has(start, 10)
            || file.text(start + 8, 2) != std::string_view("\0d", 2))
            return std::nullopt;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            const auto byte = std::to_integer<std::uint64_t>(
                bytes[start + static_cast<std::size_t>(7 - i)]);
            bits = bits << 8 | byte;
        }
        return std::bit_cast<double>(bits);
    }
    return std::nullopt;
}

std::optional<double> dconfDouble(std::string_view key)
{
    // The profile's databases, in order.
    std::vector<std::string> lines;
    std::string profile = "/etc/dconf/profile/user";
    if (const char* named = std::getenv("DCONF_PROFILE"); named && *named)
        profile = named[0] == '/' ? named : std::string("/etc/dconf/profile/") + named;
    if (std::ifstream in(profile); in) {
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    } else {
        lines.push_back("user-db:user");
    }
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
        const std::vector<std::byte> file = readFile(path);
        if (const std::optional<double> value = gvdbDouble(file, key))
            return value;
    }
    return std::nullopt;
}

} // namespace zaviltor
