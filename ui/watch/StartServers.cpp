#include "StartServers.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace zaviltor {

namespace {

using namespace std::string_view_literals;

std::string_view variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// A Unix socket's address by its path, or by its name alone (abstract)
// where asked; nothing where the path is too long for one.
std::optional<ServerAddress> unixAddress(std::string_view path, bool abstract = false)
{
    sockaddr_un address{};
    const std::size_t offset = abstract ? 1 : 0; // an abstract name follows a NUL
    if (path.empty() || offset + path.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    ServerAddress stored;
    std::memcpy(&stored.address, &address, sizeof address);
    stored.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return stored;
}

ServerAddress tcpAddress(std::string host, int port)
{
    ServerAddress address;
    address.host = std::move(host);
    address.port = port;
    return address;
}

// A TCP host and port resolved: the first address that the resolver gives.
std::optional<ServerAddress> resolved(const ServerAddress& tcp)
{
    addrinfo wanted{};
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(tcp.host.c_str(), std::to_string(tcp.port).c_str(), &wanted, &found) != 0
        || !found)
        return std::nullopt;
    ServerAddress address;
    address.length = static_cast<socklen_t>(
        std::min<std::size_t>(found->ai_addrlen, sizeof address.address));
    std::memcpy(&address.address, found->ai_addr, address.length);
    freeaddrinfo(found);
    return address;
}

void add(std::vector<StartServer>& servers, std::string name,
         std::vector<std::optional<ServerAddress>> addresses, std::string hello)
{
    StartServer server;
    server.name = std::move(name);
    for (std::optional<ServerAddress>& address : addresses)
        if (address)
            server.addresses.push_back(std::move(*address));
    server.hello = std::move(hello);
    if (!server.addresses.empty())
        servers.push_back(std::move(server));
}

const char* const displayName = "displej";

// The X server of DISPLAY, as libxcb reads it, asked for a connection
// without authorisation: an X server answers it at once, if only with a
// refusal. libxcb tries the abstract socket first, then the one in /tmp.
void addXServer(std::vector<StartServer>& servers)
{
    const std::string display(variable("DISPLAY"));
    char* parsedHost = nullptr;
    int number = 0;
    if (display.empty() || !xcb_parse_display(display.c_str(), &parsedHost, &number, nullptr))
        return;
    const std::string host = parsedHost ? parsedHost : "";
    std::free(parsedHost);
    // Byte order, protocol 11.0, no authorisation.
    static constexpr char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string hello(setup, sizeof setup);
    if (host.empty() || host == "unix"sv) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        add(servers, displayName, {unixAddress(path, true), unixAddress(path)}, hello);
    } else if (host.front() == '/') {
        add(servers, displayName, {unixAddress(host)}, hello);
    } else {
        add(servers, displayName, {tcpAddress(host, 6000 + number)}, hello);
    }
}

// The Wayland compositor of WAYLAND_DISPLAY, asked to sync: it answers with
// the callback's done.
void addCompositor(std::vector<StartServer>& servers)
{
    std::string_view name = variable("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    std::string path(name);
    if (name.front() != '/') {
        const std::string_view runtime = variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return;
        path = std::string(runtime) + "/" + path;
    }
    // wl_display (object 1) sync (opcode 0, 12 bytes), with the callback's
    // new id 2, in the machine's own byte order, as Wayland has it.
    const std::uint32_t sync[3] = {1, 12u << 16, 2};
    add(servers, displayName, {unixAddress(path)},
        std::string(reinterpret_cast<const char*>(sync), sizeof sync));
}

// A D-Bus bus's addresses, as libdbus reads them (in any order of their
// keys, %-escapes undone), each that a client can connect to by a socket,
// in the order libdbus tries them; asked for authentication: any bus
// answers, if only with REJECTED.
void addBus(std::vector<StartServer>& servers, std::string name, const std::string& addresses)
{
    DBusAddressEntry** entries = nullptr;
    int count = 0;
    DBusError error;
    dbus_error_init(&error);
    if (!dbus_parse_address(addresses.c_str(), &entries, &count, &error)) {
        dbus_error_free(&error);
        return;
    }
    std::vector<std::optional<ServerAddress>> found;
    for (int i = 0; i < count; ++i) {
        const std::string_view method = dbus_address_entry_get_method(entries[i]);
        const auto value = [entry = entries[i]](const char* key) {
            const char* got = dbus_address_entry_get_value(entry, key);
            return got ? std::string_view(got) : std::string_view();
        };
        if (method == "unix"sv) {
            if (!value("path").empty())
                found.push_back(unixAddress(value("path")));
            else if (!value("abstract").empty())
                found.push_back(unixAddress(value("abstract"), true));
        } else if (method == "tcp"sv && !value("host").empty() && !value("port").empty()) {
            found.push_back(tcpAddress(std::string(value("host")),
                                       std::atoi(std::string(value("port")).c_str())));
        }
    }
    dbus_address_entries_free(entries);
    static constexpr char auth[] = "\0AUTH\r\n";
    add(servers, std::move(name), std::move(found), std::string(auth, sizeof auth - 1));
}

// The session bus of DBUS_SESSION_BUS_ADDRESS, or the user's bus.
void addSessionBus(std::vector<StartServer>& servers)
{
    std::string address(variable("DBUS_SESSION_BUS_ADDRESS"));
    if (address.empty()) {
        const std::string_view runtime = variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return;
        address = "unix:path=" + std::string(runtime) + "/bus";
    }
    addBus(servers, "sběrnice sezení (D-Bus)", address);
}

// The accessibility bus where AT_SPI_BUS_ADDRESS names it, which Qt's
// accessibility bridge then connects to before anything else.
void addAccessibilityBus(std::vector<StartServer>& servers)
{
    const std::string address(variable("AT_SPI_BUS_ADDRESS"));
    if (!address.empty())
        addBus(servers, "sběrnice zpřístupnění (AT-SPI)", address);
}

// The session manager of SESSION_MANAGER ("local/host:path,tcp/host:port"),
// which speaks first: ICE's byte order. Ours is said as well.
void addSessionManager(std::vector<StartServer>& servers)
{
    std::string_view list = variable("SESSION_MANAGER");
    static constexpr char byteOrder[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    const std::string hello(byteOrder, sizeof byteOrder);
    while (!list.empty()) {
        const std::string_view entry = list.substr(0, list.find(','));
        list = entry.size() < list.size() ? list.substr(entry.size() + 1) : std::string_view();
        const std::size_t slash = entry.find('/');
        const std::size_t colon = entry.find(':', slash == std::string_view::npos ? 0 : slash);
        if (slash == std::string_view::npos || colon == std::string_view::npos)
            continue;
        const std::string_view transport = entry.substr(0, slash);
        const std::string_view where = entry.substr(colon + 1);
        if (transport == "local"sv || transport == "unix"sv) {
            add(servers, "správce sezení", {unixAddress(where)}, hello);
            return;
        }
        if (transport == "tcp"sv) {
            const std::string host(entry.substr(slash + 1, colon - slash - 1));
            add(servers, "správce sezení",
                {tcpAddress(host, std::atoi(std::string(where).c_str()))}, hello);
            return;
        }
    }
}

// A socket connecting to the address without waiting, or -1 where the
// connection is refused at once.
int connecting(const ServerAddress& address)
{
    std::optional<ServerAddress> tcp;
    const ServerAddress* to = &address;
    if (address.port) {
        tcp = resolved(address);
        if (!tcp)
            return -1;
        to = &*tcp;
    }
    const int socket = ::socket(to->address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                0);
    if (socket < 0)
        return -1;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&to->address), to->length) == 0
        || errno == EINPROGRESS || errno == EAGAIN)
        return socket;
    close(socket);
    return -1;
}

} // namespace

std::vector<StartServer> startServers()
{
    std::vector<StartServer> servers;
    const std::string_view platform = variable("QT_QPA_PLATFORM");
    if (platform.empty() || platform.find("xcb") != std::string_view::npos)
        addXServer(servers);
    if (platform.empty() || platform.find("wayland") != std::string_view::npos)
        addCompositor(servers);
    addSessionBus(servers);
    addAccessibilityBus(servers);
    addSessionManager(servers);
    return servers;
}

std::vector<const StartServer*> silentServers(const std::vector<StartServer>& servers,
                                              std::chrono::milliseconds within)
{
    struct Asked {
        const StartServer* server;
        int socket;
        bool said;
    };
    std::vector<Asked> asked;
    for (const StartServer& server : servers) {
        for (const ServerAddress& address : server.addresses) {
            if (const int socket = connecting(address); socket >= 0) {
                asked.push_back({&server, socket, false});
                break;
            }
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::vector<const StartServer*> silent;
    while (!asked.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::vector<pollfd> waiting;
        for (const Asked& each : asked)
            waiting.push_back({each.socket, static_cast<short>(each.said ? POLLIN : POLLOUT), 0});
        const int ready = left.count() > 0
            ? poll(waiting.data(), waiting.size(), static_cast<int>(left.count()))
            : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        for (std::size_t i = asked.size(); i-- > 0;) {
            Asked& each = asked[i];
            const short happened = waiting[i].revents;
            if (happened == 0)
                continue;
            bool answered = (happened & (POLLIN | POLLHUP | POLLERR)) != 0 && each.said;
            if (!each.said) {
                int fault = 0;
                socklen_t size = sizeof fault;
                getsockopt(each.socket, SOL_SOCKET, SO_ERROR, &fault, &size);
                // Refused once tried: the start fails at once, and no
                // server is silent there. A socket closed meanwhile gives
                // EPIPE, never SIGPIPE.
                answered = fault != 0
                    || send(each.socket, each.server->hello.data(), each.server->hello.size(),
                            MSG_NOSIGNAL)
                        != static_cast<ssize_t>(each.server->hello.size());
                each.said = true;
            }
            if (answered) {
                close(each.socket);
                asked.erase(asked.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (const Asked& each : asked) {
        silent.push_back(each.server);
        close(each.socket);
    }
    return silent;
}

} // namespace zaviltor
